#include "private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

namespace vorn::crt {

namespace {

// The user's own folder, which no one else may write.
bool IsOwnFolder(int fd)
{
    struct stat st;
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
        && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

UniqueFd OwnFolderAt(int parent, const char* name, bool bMayBeLink)
{
    mkdirat(parent, name, 0700);
    UniqueFd folder(openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (bMayBeLink ? 0 : O_NOFOLLOW)));
    return IsOwnFolder(folder.Get()) ? std::move(folder) : UniqueFd();
}

// Each folder on the way is held and checked before the next is made in it. The first may
// be a link where the user keeps it elsewhere (~/.cache): its parent is the user's alone,
// so only the user can have made the link. Vorn's own folders are never links.
UniqueFd OwnFolderBelow(const char* base, std::initializer_list<const char*> names, bool bFirstMayBeLink)
{
    if (!base || base[0] != '/')
        return UniqueFd();
    UniqueFd folder(open(base, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!IsOwnFolder(folder.Get()))
        return UniqueFd();
    bool bMayBeLink = bFirstMayBeLink;
    for (const char* name : names) {
        folder = OwnFolderAt(folder.Get(), name, std::exchange(bMayBeLink, false));
        if (!folder)
            break;
    }
    return folder;
}

}

UniqueFd OpenPrivateFolder(const char* name)
{
    std::string runtimeName = std::string("vorn-") + name;
    UniqueFd folder = OwnFolderBelow(std::getenv("XDG_RUNTIME_DIR"), { runtimeName.c_str() }, false);
    return folder ? std::move(folder) : OwnFolderBelow(std::getenv("HOME"), { ".cache", "vorn", name }, true);
}

std::string PathInHeldFolder(int folder, const char* name, size_t maxLength)
{
    char path[128];
    int n = std::snprintf(path, sizeof path, "/proc/self/fd/%d/%s", folder, name);
    if (n < 0 || size_t(n) >= sizeof path || size_t(n) > maxLength)
        return "";
    return path;
}

}
