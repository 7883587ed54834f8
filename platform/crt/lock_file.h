// Lock files in a folder of the user's own that their last holder removes. Every open of
// one holds a read lock on its guard byte while it takes its locks (or for as long as it
// means to come back for them); a holder removes the file only when it can lock the guard
// and the bytes after it for writing, which no one else then holds or is about to take.
// An open that finds its file removed under it opens the name again, made anew.
#pragma once

#include <fcntl.h>

#include <string>

#include "unique_fd.h"

namespace vorn::crt::lock_file {

// Far past any data, so that no real byte-range lock meets the guard or what follows it.
constexpr off_t kGuard = INT64_MAX - 17;

// Open file description locks: owned by the open, not the process.
struct flock RangeLock(off_t start, off_t length, short type);

// A name for fd's file or folder in a lock folder: its device and inode, which stay the
// same however it is reached or renamed. Empty when fd cannot be looked at.
std::string NameOf(int fd);

// name in folder, made 0600 if need be, of the user's own, with the guard read-locked.
UniqueFd OpenGuarded(int folder, const std::string& name);
void Unguard(int fd);
// Removes name (fd's file) when no other open holds its guard or one of the held bytes
// after it; fd's locks are taken for writing then, so it is closed afterwards either way.
void RemoveIfLast(int fd, int folder, const std::string& name, off_t held);

}
