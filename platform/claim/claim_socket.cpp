#include "claim_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "crt/private_folder.h"
#include "shell/file_uri.h"

namespace vorn::claim {

namespace {

constexpr int kBacklog = 16;

// The folder is reached through its descriptor, never looked up by its path again.
bool AddressOf(int folder, const std::string& name, sockaddr_un* address)
{
    *address = sockaddr_un {};
    address->sun_family = AF_UNIX;
    std::string path = vorn::crt::PathInHeldFolder(folder, name.c_str(), sizeof address->sun_path - 1);
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return !path.empty();
}

// Waits until fd is ready for events or the deadline passes.
bool WaitFor(int fd, short events, long long deadlineMs)
{
    pollfd p { fd, events, 0 };
    int n;
    do {
        long long left = deadlineMs - NowMs();
        if (left <= 0)
            return false;
        n = poll(&p, 1, int(left));
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

// Moves total bytes one call of step at a time (given what is done so far), waiting for
// the socket when it would block. NotThere when the other end went away, NoAnswer when the
// deadline passed first.
Handed Transfer(int fd, short events, long long deadlineMs, size_t total, const std::function<ssize_t(size_t)>& step)
{
    size_t done = 0;
    while (done < total) {
        ssize_t n = step(done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, events, deadlineMs))
                return Handed::NoAnswer;
        } else if (n == 0 || errno != EINTR) {
            return Handed::NotThere;
        }
    }
    return Handed::Answered;
}

Handed Exchange(int fd, const std::string& request, long long deadlineMs)
{
    Handed sent = Transfer(fd, POLLOUT, deadlineMs, request.size(), [&](size_t done) {
        return send(fd, request.data() + done, request.size() - done, MSG_NOSIGNAL);
    });
    if (sent != Handed::Answered)
        return sent;
    char answer[sizeof kAnswer - 1] = {};
    Handed read = Transfer(fd, POLLIN, deadlineMs, sizeof answer, [&](size_t done) {
        return recv(fd, answer + done, sizeof answer - done, 0);
    });
    if (read != Handed::Answered)
        return read;
    return std::memcmp(answer, kAnswer, sizeof answer) == 0 ? Handed::Answered : Handed::NotThere;
}

}

long long NowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

std::string Request(const std::vector<std::string>& paths)
{
    std::string request;
    for (const std::string& file : paths) {
        // The command line left full, lexically normal paths.
        std::string line = vorn::shell::UriFromLocalPath(file) + "\n";
        if (request.size() + line.size() + sizeof kEnd > kMaxRequest)
            break;
        request += line;
    }
    return request + kEnd;
}

uid_t PeerUid(int fd)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer)
        return uid_t(-1);
    return peer.uid;
}

// Local sockets connect at once or not at all; a stranger listening there gets nothing.
Handed HandOver(int folder, const std::string& name, const std::string& request, long long deadlineMs)
{
    sockaddr_un address;
    if (!AddressOf(folder, name, &address))
        return Handed::NotThere;
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd || connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || PeerUid(fd.Get()) != geteuid())
        return Handed::NotThere;
    return Exchange(fd.Get(), request, deadlineMs);
}

UniqueFd Listen(int folder, const std::string& name, dev_t* pDev, ino_t* pIno)
{
    sockaddr_un address;
    if (!AddressOf(folder, name, &address))
        return UniqueFd();
    struct stat st;
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
            return UniqueFd();
        // The lock was free: what is left belongs to a copy that has ended.
        unlinkat(folder, name.c_str(), 0);
    }
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd || bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return UniqueFd();
    if (fchmodat(folder, name.c_str(), 0600, 0) != 0 || listen(fd.Get(), kBacklog) != 0
        || fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return UniqueFd();
    *pDev = st.st_dev;
    *pIno = st.st_ino;
    return fd;
}

void RemoveOwnSocket(int folder, const std::string& name, dev_t dev, ino_t ino)
{
    struct stat st;
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == dev
        && st.st_ino == ino)
        unlinkat(folder, name.c_str(), 0);
}

}
