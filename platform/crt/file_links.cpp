/*
 * Follows a name through symbolic links one hop at a time with lstat and readlink, until it meets
 * something that is no link or nothing at all. FolderOf supplies the base for relative link
 * targets. SyncFolder stands apart: it flushes a directory and reports no failure.
 */
#include "file_links.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace vorn::crt {

namespace {

// As many links as the kernel itself follows in one name.
constexpr int kMaxLinks = 40;

bool ReadLink(const std::string& path, std::string& target)
{
    std::vector<char> buffer(4096);
    ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    // readlink cuts a long target without an error, so a completely filled buffer counts as
    // truncated.
    if (n < 0 || size_t(n) >= buffer.size())
        return false;
    target.assign(buffer.data(), size_t(n));
    return true;
}

}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at the start is the root itself: "/a" gives "/", while "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

LinkTarget FollowLinks(const std::string& name)
{
    LinkTarget result;
    result.path = name;
    // Up to 40 links are followed; the 41st pass looks at where the last one led, and one more
    // link there ends in ELOOP.
    for (int hops = 0; hops <= kMaxLinks; hops++) {
        struct stat st;
        if (lstat(result.path.c_str(), &st) != 0) {
            int err = errno;
            // No file yet is fine; a link to no file is not a place to make one.
            result.err = err != ENOENT ? err : hops > 0 ? ELOOP : 0;
            return result;
        }
        if (!S_ISLNK(st.st_mode)) {
            result.exists = true;
            result.isRegular = S_ISREG(st.st_mode);
            return result;
        }
        std::string target;
        if (!ReadLink(result.path, target) || target.empty()) {
            result.err = errno ? errno : ENAMETOOLONG;
            return result;
        }
        // A relative target counts from the folder of the link, not the working directory: /a/b
        // pointing to c becomes /a/c.
        result.path = target[0] == '/' ? target : FolderOf(result.path) + "/" + target;
    }
    result.err = ELOOP;
    return result;
}

void SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}
