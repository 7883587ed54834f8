// The claim of a settings folder as the system calls see it: where its socket and lock
// live, the lock itself, the socket the running copy listens on, and the hand-over a second
// start makes to it. Every end checks that its peer is the same user.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vorn::qt::claim {

// A request is lines of percent-encoded file: URIs, ended by an empty line; the answer is
// "ok\n", sent as soon as the request is whole.
inline constexpr char kEnd[] = "\n\n";
inline constexpr char kAnswer[] = "ok\n";
// No request of a playlist's worth of files comes near it.
inline constexpr size_t kMaxRequest = 1 << 20;

// The socket's name for the current folder, in a runtime folder that no other user may
// write; empty when there is none.
std::string SocketName();

// The request that hands paths over (made absolute here), as long as it may be.
std::string Request(const std::vector<std::string>& paths);

// The uid that the process at the other end of a connected socket runs as, or -1.
uid_t PeerUid(int fd);

// A lock file of the user's own, held by the running copy for its whole life.
int OpenLock(const std::string& path);
bool TryLock(int fd);

enum class Handed { Answered, NotThere, NoAnswer };
// Hands request over to the copy listening at path, waiting for its answer until the
// monotonic deadline (in milliseconds of CLOCK_MONOTONIC). NotThere: nobody of this user
// listens there (or it hung up before answering).
Handed HandOver(const std::string& path, const std::string& request, long long deadlineMs);

// Listens at path, in place of a socket that a copy which has ended left behind. -1 when
// something else has the name.
int Listen(const std::string& path, dev_t* pDev, ino_t* pIno);
// Removes the socket at path only if it is still the one that Listen made.
void RemoveOwnSocket(const std::string& path, dev_t dev, ino_t ino);

long long NowMs();

}
