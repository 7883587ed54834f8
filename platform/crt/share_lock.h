// The share flags of CFile::Open as advisory locks, so that they hold between processes as
// well as between two CFiles of one process.
//
// The locks are not taken on the file itself, which anyone who may read it can lock too,
// but on a lock file of the user's own named after the file's device and inode, in a
// folder that only the user may write ($XDG_RUNTIME_DIR/vorn-share, else
// ~/.cache/vorn/share): no other user can open it, so no other user's lock is ever seen as
// another open of Vorn's. Where neither folder is the user's alone, the file itself is
// locked, as any reader may then do.
#pragma once

#include <memory>
#include <string>

#include "unique_fd.h"
#include "windows.h"

namespace vorn::crt {

// What one open reads or writes and what it denies to others, held until it is destroyed;
// the last holder removes the lock file.
class ShareLock {
public:
    // name: the lock file's in the lock folder; empty when fd is the locked file itself.
    ShareLock(UniqueFd fd, std::string name);
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;
    ~ShareLock();

private:
    UniqueFd m_fd;
    std::string m_name;
};

struct ShareLockResult {
    std::unique_ptr<ShareLock> lock;  // none when the file system keeps no locks
    bool bRefused { false };          // another open's share flags conflict with these
};

// Records what this open of fd's file does and denies, and checks that no other open of
// the file conflicts. Two opens that race may both be refused, never both admitted.
ShareLockResult TakeShareLocks(int fd, UINT nOpenFlags);
// Whether another open of fd's file holds any share lock: some CFile has it open now.
bool IsOpenElsewhere(int fd);
// A mark on a new file that a save writes, held until fd is closed, and whether another
// open holds it: seen by every copy of the user's, whatever folder it keeps its share locks
// in. Only an open with write access can take it, so a reader's lock is never taken for it.
// false when another open holds it (a file system without locks marks nothing).
bool MarkBeingWritten(int fd);
bool IsBeingWritten(int fd);

}
