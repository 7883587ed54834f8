#include "file_links.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

namespace vorn::crt {

namespace {

// As many links as the kernel itself follows in one name.
constexpr int kMaxLinks = 40;

// 0, or why the link cannot be read.
int ReadLink(const std::string& path, std::string& target)
{
    std::vector<char> buffer(4096);
    ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0)
        return errno;
    if (n == 0 || size_t(n) >= buffer.size())
        return ENAMETOOLONG;
    target.assign(buffer.data(), size_t(n));
    return 0;
}

std::deque<std::string> PartsOf(const std::string& path)
{
    std::deque<std::string> parts;
    for (size_t at = 0; at <= path.size();) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > at)
            parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

// The way walked so far holds no link, so ".." may be taken off it by name. An empty way
// is the current folder.
std::string Join(const std::string& way, const std::string& part)
{
    if (way.empty())
        return part;
    return way == "/" ? "/" + part : way + "/" + part;
}

std::string Up(const std::string& way)
{
    if (way.empty() || way == ".." || (way.size() > 2 && way.compare(way.size() - 3, 3, "/..") == 0))
        return Join(way, "..");
    if (way == "/")
        return way;
    size_t slash = way.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : way.substr(0, slash);
}

// A group that holds this user alone: a user's private group, as Debian makes one.
bool GroupOfOnly(gid_t gid, uid_t uid)
{
    passwd* me = getpwuid(uid);
    group* g = getgrgid(gid);
    if (!me || !g)
        return false;
    std::string name = me->pw_name;
    for (char** member = g->gr_mem; *member; member++) {
        if (name != *member)
            return false;
    }
    bool bAlone = true;
    setpwent();
    while (passwd* other = getpwent()) {
        if (other->pw_gid == gid && other->pw_uid != uid)
            bAlone = false;
    }
    endpwent();
    return bAlone;
}

bool LinkIsOwn(const struct stat& link, const std::string& folder)
{
    return link.st_uid == geteuid() && OnlyOwnerWrites(folder.empty() ? "." : folder);
}

// One walk of a name: the parts still to take and the way walked so far.
struct Walk {
    std::deque<std::string> pending;
    std::string way;
    int hops = 0;
    struct stat st {};
    bool bKnown = false;
};

// A link on the way puts its target's parts in front of those still to walk. False when
// the walk stops there, with the reason in result.
bool TakeLink(Walk& walk, const std::string& path, LinkTarget& result)
{
    if (!LinkIsOwn(walk.st, walk.way)) {
        // As O_NOFOLLOW answers for a link it does not follow.
        result.bForeignLink = true;
        result.err = ELOOP;
        return false;
    }
    std::string target;
    result.err = ++walk.hops > kMaxLinks ? ELOOP : ReadLink(path, target);
    if (result.err != 0)
        return false;
    std::deque<std::string> parts = PartsOf(target);
    walk.pending.insert(walk.pending.begin(), parts.begin(), parts.end());
    // assign(1, '/'), not = "/": GCC 12 at -O2 takes the latter's copy for an overlapping one.
    if (target[0] == '/')
        walk.way.assign(1, '/');
    return true;
}

// False when the walk stops at this part, with the reason in result.
bool TakePart(Walk& walk, const std::string& part, LinkTarget& result)
{
    std::string path = Join(walk.way, part);
    result.path = path;
    if (lstat(path.c_str(), &walk.st) != 0) {
        int err = errno;
        // No file yet is fine; a link to no file is not a place to make one.
        result.err = err != ENOENT ? err : walk.hops > 0 ? ELOOP : walk.pending.empty() ? 0 : ENOENT;
        return false;
    }
    if (S_ISLNK(walk.st.st_mode))
        return TakeLink(walk, path, result);
    if (!walk.pending.empty() && !S_ISDIR(walk.st.st_mode)) {
        result.err = ENOTDIR;
        return false;
    }
    walk.way = path;
    walk.bKnown = true;
    return true;
}

}

bool OnlyOwnerWrites(const std::string& folder)
{
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return false;
    uid_t me = geteuid();
    if (st.st_uid != me && st.st_uid != 0)
        return false;
    if (st.st_mode & S_IWOTH)
        return false;
    return !(st.st_mode & S_IWGRP) || GroupOfOnly(st.st_gid, me);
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

// Part by part, as the kernel walks a name, so that a link anywhere on the way (also one
// to the folder of the file) is judged before it is followed.
LinkTarget FollowLinks(const std::string& name)
{
    LinkTarget result;
    Walk walk { PartsOf(name), !name.empty() && name[0] == '/' ? "/" : "" };
    while (!walk.pending.empty()) {
        std::string part = walk.pending.front();
        walk.pending.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            walk.way = Up(walk.way);
            walk.bKnown = false;
        } else if (!TakePart(walk, part, result)) {
            return result;
        }
    }
    result.path = walk.way.empty() ? "." : walk.way;
    if (!walk.bKnown && stat(result.path.c_str(), &walk.st) != 0) {
        result.err = errno;
        return result;
    }
    result.exists = true;
    result.isRegular = S_ISREG(walk.st.st_mode);
    return result;
}

}
