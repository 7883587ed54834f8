#include "share_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>

#include "afxfile.h"

namespace vorn::crt {

namespace {

// One lock byte per role, far past any data, so that no real byte-range lock meets them.
enum Role { kReads, kWrites, kDeniesRead, kDeniesWrite, kRoleCount };
constexpr off_t kRoleBase = INT64_MAX - 16;

// Open file description locks: owned by the open, not the process, so two CFiles of
// one process see each other too.
struct flock RoleLock(Role role, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kRoleBase + role;
    lock.l_len = 1;
    return lock;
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

}

bool TakeShareLocks(int fd, bool bFdReadable, UINT nOpenFlags)
{
    Roles roles = RolesOf(nOpenFlags);
    // A shared lock needs a readable descriptor; a write-only one can only hold an
    // exclusive lock, which then also keeps out others of the same role.
    short type = bFdReadable ? F_RDLCK : F_WRLCK;
    for (int i = 0; i < kRoleCount; i++) {
        if (!roles.has[i])
            continue;
        struct flock lock = RoleLock(Role(i), type);
        if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            if (errno == EAGAIN || errno == EACCES)
                return false;
            return true;  // the file system has no locks: nothing to honour
        }
    }
    for (int i = 0; i < kRoleCount; i++) {
        if (roles.has[i] && IsHeldByOthers(fd, Opposite(Role(i))))
            return false;
    }
    return true;
}

bool IsOpenElsewhere(int fd)
{
    for (int i = 0; i < kRoleCount; i++) {
        if (IsHeldByOthers(fd, Role(i)))
            return true;
    }
    return false;
}

}
