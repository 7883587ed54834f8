// The claim of a settings folder as the system calls see it: the socket the running copy
// listens on in the user's private folder, and the hand-over a second start makes to it.
// Every end checks that its peer is the same user.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "crt/unique_fd.h"

namespace vorn::claim {

using vorn::crt::UniqueFd;

// A request is lines of percent-encoded file: URIs, ended by an empty line; the answer is
// "ok\n", sent as soon as the request is whole.
inline constexpr char kEnd[] = "\n\n";
inline constexpr char kAnswer[] = "ok\n";
// No request of a playlist's worth of files comes near it.
inline constexpr size_t kMaxRequest = 1 << 20;

// The request that hands paths over (made absolute here), as long as it may be.
std::string Request(const std::vector<std::string>& paths);

// The uid that the process at the other end of a connected socket runs as, or -1.
uid_t PeerUid(int fd);

enum class Handed { Answered, NotThere, NoAnswer };
// Hands request over to the copy listening at name in folder, waiting for its answer until
// the monotonic deadline (NowMs). NotThere: nobody of this user listens there (or it hung
// up before answering).
Handed HandOver(int folder, const std::string& name, const std::string& request, long long deadlineMs);

// Listens at name in folder, in place of a socket that a copy which has ended left behind.
// None when something else has the name.
UniqueFd Listen(int folder, const std::string& name, dev_t* pDev, ino_t* pIno);
// Removes the socket at name only if it is still the one that Listen made.
void RemoveOwnSocket(int folder, const std::string& name, dev_t dev, ino_t ino);

long long NowMs();

}
