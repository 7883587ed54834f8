#include "share_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "afxfile.h"

namespace vorn::crt {

namespace {

// One lock byte per role, far past any data, so that no real byte-range lock meets them,
// and a guard byte before them that keeps a lock file from being removed while it is
// being taken.
enum Role { kReads, kWrites, kDeniesRead, kDeniesWrite, kRoleCount };
constexpr off_t kRoleBase = INT64_MAX - 16;
constexpr off_t kGuard = kRoleBase - 1;
constexpr off_t kWritingMark = kRoleBase - 2;
// A lock file removed between its open and its lock is opened again, made anew.
constexpr int kLockFileAttempts = 16;

// Open file description locks: owned by the open, not the process, so two CFiles of
// one process see each other too.
struct flock RangeLock(off_t start, off_t length, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return lock;
}

struct flock RoleLock(Role role, short type)
{
    return RangeLock(kRoleBase + role, 1, type);
}

bool IsHeldByOthers(int fd, Role role)
{
    struct flock lock = RoleLock(role, F_WRLCK);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return false;
    return lock.l_type != F_UNLCK;
}

struct Roles {
    bool has[kRoleCount] {};
};

Roles RolesOf(UINT nOpenFlags)
{
    Roles r;
    UINT access = nOpenFlags & 0x3;
    r.has[kReads] = access == CFile::modeRead || access == CFile::modeReadWrite;
    r.has[kWrites] = access == CFile::modeWrite || access == CFile::modeReadWrite;
    switch (nOpenFlags & 0x70) {
    case CFile::shareExclusive:
        r.has[kDeniesRead] = r.has[kDeniesWrite] = true;
        break;
    case CFile::shareDenyWrite:
        r.has[kDeniesWrite] = true;
        break;
    case CFile::shareDenyRead:
        r.has[kDeniesRead] = true;
        break;
    default:
        break;
    }
    return r;
}

Role Opposite(Role role)
{
    switch (role) {
    case kReads:
        return kDeniesRead;
    case kWrites:
        return kDeniesWrite;
    case kDeniesRead:
        return kReads;
    default:
        return kWrites;
    }
}

enum class Taken { Taken, Refused, NoLocks };

Taken TakeRoles(int fd, UINT nOpenFlags)
{
    Roles roles = RolesOf(nOpenFlags);
    // A shared lock needs a readable descriptor; a write-only one can only hold an
    // exclusive lock, which then also keeps out others of the same role.
    short type = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY ? F_WRLCK : F_RDLCK;
    for (int i = 0; i < kRoleCount; i++) {
        if (!roles.has[i])
            continue;
        struct flock lock = RoleLock(Role(i), type);
        if (fcntl(fd, F_OFD_SETLK, &lock) != 0)
            return errno == EAGAIN || errno == EACCES ? Taken::Refused : Taken::NoLocks;
    }
    for (int i = 0; i < kRoleCount; i++) {
        if (roles.has[i] && IsHeldByOthers(fd, Opposite(Role(i))))
            return Taken::Refused;
    }
    return Taken::Taken;
}

// The user's own folder, which no one else may write.
bool IsOwnFolder(int fd)
{
    struct stat st;
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
        && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

UniqueFd OwnFolderAt(int parent, const char* name)
{
    mkdirat(parent, name, 0700);
    UniqueFd folder(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return IsOwnFolder(folder.Get()) ? std::move(folder) : UniqueFd();
}

// Each folder on the way is held and checked before the next is made in it.
UniqueFd OwnFolderBelow(const char* base, std::initializer_list<const char*> names)
{
    if (!base || base[0] != '/')
        return UniqueFd();
    UniqueFd folder(open(base, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!IsOwnFolder(folder.Get()))
        return UniqueFd();
    for (const char* name : names) {
        folder = OwnFolderAt(folder.Get(), name);
        if (!folder)
            break;
    }
    return folder;
}

UniqueFd FindLockFolder()
{
    UniqueFd folder = OwnFolderBelow(std::getenv("XDG_RUNTIME_DIR"), { "vorn-share" });
    return folder ? std::move(folder) : OwnFolderBelow(std::getenv("HOME"), { ".cache", "vorn", "share" });
}

// Found once and held: -1 when the user has no folder of their own alone.
int LockFolder()
{
    static UniqueFd folder = FindLockFolder();
    return folder.Get();
}

std::string LockFileName(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return "";
    char name[64];
    std::snprintf(name, sizeof name, "%llx-%llx", (unsigned long long)st.st_dev, (unsigned long long)st.st_ino);
    return name;
}

// The lock file of the user's own, locked for what the open does; it may have been
// removed by its last holder between the open and the guard's lock: then made anew.
ShareLockResult LockFileFor(const std::string& name, UINT nOpenFlags)
{
    for (int i = 0; i < kLockFileAttempts; i++) {
        UniqueFd fd(openat(LockFolder(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        struct flock guard = RangeLock(kGuard, 1, F_RDLCK);
        int locked = -1;
        while (fd && (locked = fcntl(fd.Get(), F_OFD_SETLKW, &guard)) != 0 && errno == EINTR) { }
        if (locked != 0)
            return {};
        struct stat st;
        if (fstat(fd.Get(), &st) != 0 || st.st_nlink == 0)
            continue;
        Taken taken = TakeRoles(fd.Get(), nOpenFlags);
        guard.l_type = F_UNLCK;
        fcntl(fd.Get(), F_OFD_SETLK, &guard);
        ShareLockResult result;
        result.bRefused = taken == Taken::Refused;
        if (taken != Taken::NoLocks)
            result.lock = std::make_unique<ShareLock>(std::move(fd), name);
        if (result.bRefused)
            result.lock.reset();  // and the file with it, if the other went meanwhile
        return result;
    }
    return {};
}

}

ShareLock::ShareLock(UniqueFd fd, std::string name) : m_fd(std::move(fd)), m_name(std::move(name)) { }

// Only while no other open holds or is taking any lock of the file: then no one can come
// to hold this file once it is gone.
ShareLock::~ShareLock()
{
    if (m_name.empty())
        return;
    struct flock all = RangeLock(kGuard, 1 + kRoleCount, F_WRLCK);
    if (fcntl(m_fd.Get(), F_OFD_SETLK, &all) == 0)
        unlinkat(LockFolder(), m_name.c_str(), 0);
}

ShareLockResult TakeShareLocks(int fd, UINT nOpenFlags)
{
    std::string name = LockFolder() >= 0 ? LockFileName(fd) : "";
    if (!name.empty())
        return LockFileFor(name, nOpenFlags);
    UniqueFd own(fcntl(fd, F_DUPFD_CLOEXEC, 0));
    Taken taken = own ? TakeRoles(own.Get(), nOpenFlags) : Taken::NoLocks;
    ShareLockResult result;
    result.bRefused = taken == Taken::Refused;
    if (taken == Taken::Taken)
        result.lock = std::make_unique<ShareLock>(std::move(own), "");
    return result;
}

bool IsOpenElsewhere(int fd)
{
    UniqueFd lockFile;
    if (LockFolder() >= 0) {
        std::string name = LockFileName(fd);
        lockFile.Reset(openat(LockFolder(), name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        if (!lockFile)
            return false;
    }
    int locked = lockFile ? lockFile.Get() : fd;
    for (int i = 0; i < kRoleCount; i++) {
        if (IsHeldByOthers(locked, Role(i)))
            return true;
    }
    return false;
}

bool MarkBeingWritten(int fd)
{
    struct flock mark = RangeLock(kWritingMark, 1, F_WRLCK);
    return fcntl(fd, F_OFD_SETLK, &mark) == 0 || (errno != EAGAIN && errno != EACCES);
}

// A read lock asked for meets only write locks.
bool IsBeingWritten(int fd)
{
    struct flock mark = RangeLock(kWritingMark, 1, F_RDLCK);
    return fcntl(fd, F_OFD_GETLK, &mark) == 0 && mark.l_type != F_UNLCK;
}

}
