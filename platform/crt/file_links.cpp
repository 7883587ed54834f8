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
    std::deque<std::string> pending = PartsOf(name);
    std::string way = !name.empty() && name[0] == '/' ? "/" : "";
    int hops = 0;
    struct stat st {};
    bool bKnown = false;
    while (!pending.empty()) {
        std::string part = pending.front();
        pending.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            way = Up(way);
            bKnown = false;
            continue;
        }
        std::string path = Join(way, part);
        result.path = path;
        if (lstat(path.c_str(), &st) != 0) {
            int err = errno;
            // No file yet is fine; a link to no file is not a place to make one.
            result.err = err != ENOENT ? err : hops > 0 ? ELOOP : pending.empty() ? 0 : ENOENT;
            return result;
        }
        if (S_ISLNK(st.st_mode)) {
            std::string target;
            if (!LinkIsOwn(st, way)) {
                // As O_NOFOLLOW answers for a link it does not follow.
                result.bForeignLink = true;
                result.err = ELOOP;
                return result;
            }
            result.err = ++hops > kMaxLinks ? ELOOP : ReadLink(path, target);
            if (result.err != 0)
                return result;
            std::deque<std::string> parts = PartsOf(target);
            pending.insert(pending.begin(), parts.begin(), parts.end());
            if (target[0] == '/')
                way = "/";
            continue;
        }
        if (!pending.empty() && !S_ISDIR(st.st_mode)) {
            result.err = ENOTDIR;
            return result;
        }
        way = path;
        bKnown = true;
    }
    result.path = way.empty() ? "." : way;
    if (!bKnown && stat(result.path.c_str(), &st) != 0) {
        result.err = errno;
        return result;
    }
    result.exists = true;
    result.isRegular = S_ISREG(st.st_mode);
    return result;
}

}
