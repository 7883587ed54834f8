#include "share_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "afxfile.h"
#include "lock_file.h"
#include "private_folder.h"

namespace vorn::crt {

namespace {

// One lock byte per role, right after the lock file's guard (owned by the open, not the
// process, so two CFiles of one process see each other too).
enum Role { kReads, kWrites, kDeniesRead, kDeniesWrite, kRoleCount };
constexpr off_t kRoleBase = lock_file::kGuard + 1;
constexpr off_t kWritingMark = lock_file::kGuard - 1;
using lock_file::RangeLock;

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

// Found once and held: -1 when the user has no folder of their own alone.
int LockFolder()
{
    static UniqueFd folder = OpenPrivateFolder("share");
    return folder.Get();
}

// The lock file of the user's own, locked for what the open does.
ShareLockResult LockFileFor(const std::string& name, UINT nOpenFlags)
{
    UniqueFd fd = lock_file::OpenGuarded(LockFolder(), name);
    if (!fd)
        return {};
    Taken taken = TakeRoles(fd.Get(), nOpenFlags);
    lock_file::Unguard(fd.Get());
    ShareLockResult result;
    result.bRefused = taken == Taken::Refused;
    if (taken != Taken::NoLocks)
        result.lock = std::make_unique<ShareLock>(std::move(fd), name);
    if (result.bRefused)
        result.lock.reset();  // and the file with it, if the other went meanwhile
    return result;
}

}

ShareLock::ShareLock(UniqueFd fd, std::string name) : m_fd(std::move(fd)), m_name(std::move(name)) { }

// Only while no other open holds or is taking any lock of the file: then no one can come
// to hold this file once it is gone.
ShareLock::~ShareLock()
{
    if (!m_name.empty())
        lock_file::RemoveIfLast(m_fd.Get(), LockFolder(), m_name, kRoleCount);
}

ShareLockResult TakeShareLocks(int fd, UINT nOpenFlags)
{
    std::string name = LockFolder() >= 0 ? lock_file::NameOf(fd) : "";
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
        std::string name = lock_file::NameOf(fd);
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
