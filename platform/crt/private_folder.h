// The user's own folder for what Vorn keeps while it runs (lock files, the claim's socket):
// $XDG_RUNTIME_DIR/vorn-<name> where the session's runtime folder is the user's alone, else
// ~/.cache/vorn/<name>. Never a folder in /tmp: any user may have made a name there first,
// and a fresh name there could only be found again from somewhere private anyway. Each
// folder on the way is opened without following links and checked, once open, to be the
// user's own, which no one else may add a name to or replace a name in.
#pragma once

#include <string>

#include "unique_fd.h"

namespace vorn::crt {

// The folder held open for openat and friends; none when the user has no such place.
UniqueFd OpenPrivateFolder(const char* name);

// The path of name in the held folder, for calls that take only a path (bind, connect):
// it reaches the folder through its descriptor, never by its own path. Empty when too long.
std::string PathInHeldFolder(int folder, const char* name, size_t maxLength);

}
