/*
 * Names, opens, guards and removes lock files by means of byte-range locks. OpenGuarded and
 * RemoveIfLast meet on the guard byte: a read lock there makes the removal's write lock fail, and
 * a removal that came first shows as a link count of zero.
 */
#include "lock_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace vorn::crt::lock_file {

namespace {

// A lock file removed between its open and its guard is opened again.
constexpr int kAttempts = 16;

}

struct flock RangeLock(off_t start, off_t length, short type)
{
    // Zeroed as a whole because open file description locks require l_pid to be 0.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return lock;
}

std::string NameOf(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return "";
    char name[64];
    std::snprintf(name, sizeof name, "%llx-%llx", (unsigned long long)st.st_dev, (unsigned long long)st.st_ino);
    return name;
}

UniqueFd OpenGuarded(int folder, const std::string& name)
{
    for (int i = 0; i < kAttempts; i++) {
        UniqueFd fd(openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
        struct flock guard = RangeLock(kGuard, 1, F_RDLCK);
        int locked = -1;
        while (fd && (locked = fcntl(fd.Get(), F_OFD_SETLKW, &guard)) != 0 && errno == EINTR) { }
        if (locked != 0)
            return UniqueFd();
        struct stat st;
        if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            return UniqueFd();
        // Locks on a file without a name would keep nobody out, since others open the name anew.
        if (st.st_nlink > 0)
            return fd;
    }
    return UniqueFd();
}

void Unguard(int fd)
{
    struct flock guard = RangeLock(kGuard, 1, F_UNLCK);
    fcntl(fd, F_OFD_SETLK, &guard);
}

void RemoveIfLast(int fd, int folder, const std::string& name, off_t held)
{
    // Guard and held bytes together, three bytes for held 2. More than 17 held bytes would run
    // past the largest offset.
    struct flock all = RangeLock(kGuard, 1 + held, F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &all) == 0)
        unlinkat(folder, name.c_str(), 0);
}

}
