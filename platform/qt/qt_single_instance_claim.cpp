/*
 * Lets copies started in one folder find each other through a lock file and a Unix socket whose
 * names derive from that folder. A start opens the lock and tries it: with the lock it may call
 * Listen, without it HandOver sends the request and waits for the answer. Listen removes a
 * leftover socket and RemoveOwnSocket deletes by name, so both rely on the caller holding the
 * lock. The sockets are non-blocking, and the waits of a hand-over share one deadline on the NowMs
 * clock.
 */
#include "qt_single_instance_claim.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "../shell/file_uri.h"

namespace vorn::qt::claim {

namespace {

constexpr int kBacklog = 16;

// The user's own, and no one else may add or replace a name in it.
bool IsPrivateFolder(const std::string& folder, mode_t othersBits)
{
    // lstat does not follow links, so a symbolic link fails the folder test even when its target
    // would pass.
    struct stat st;
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && !(st.st_mode & othersBits);
}

// The session's own folder when it is the user's alone; else one that this user made in
// /tmp, 0700, and no one else: another user's folder of that name is not used at all.
std::string RuntimeFolder()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg == '/' && IsPrivateFolder(xdg, S_IWGRP | S_IWOTH))
        return xdg;
    std::string folder = "/tmp/vorn-runtime-" + std::to_string(geteuid());
    // A folder that already exists is accepted here and judged below, where any permission bit for
    // group or others rules it out.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "";
    return IsPrivateFolder(folder, 077) ? folder : "";
}

bool AddressOf(const std::string& path, sockaddr_un* address)
{
    *address = sockaddr_un {};
    address->sun_family = AF_UNIX;
    // The terminating null needs a byte too: with Linux's 108-byte sun_path, 107 characters fit
    // and 108 do not.
    if (path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits until fd is ready for events or the deadline passes.
bool WaitFor(int fd, short events, long long deadlineMs)
{
    pollfd p { fd, events, 0 };
    int n;
    do {
        // Worked out again after each interrupted poll, so that repeated signals cannot stretch
        // the wait past the deadline.
        long long left = deadlineMs - NowMs();
        if (left <= 0)
            return false;
        n = poll(&p, 1, int(left));
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

// NotThere when the other end went away, NoAnswer when the deadline passed first.
Handed Send(int fd, const std::string& request, long long deadlineMs)
{
    size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns a peer that hung up into an error here; without it SIGPIPE would end
        // the program.
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, POLLOUT, deadlineMs))
                return Handed::NoAnswer;
        } else if (n == 0 || errno != EINTR) {
            return Handed::NotThere;
        }
    }
    return Handed::Answered;
}

Handed ReadAnswer(int fd, long long deadlineMs)
{
    // Three bytes, without the string's null. They may arrive in pieces, so the loop gathers them
    // before comparing.
    char answer[sizeof kAnswer - 1] = {};
    size_t got = 0;
    while (got < sizeof answer) {
        ssize_t n = recv(fd, answer + got, sizeof answer - got, 0);
        if (n > 0) {
            got += size_t(n);
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, POLLIN, deadlineMs))
                return Handed::NoAnswer;
        } else if (n == 0 || errno != EINTR) {
            return Handed::NotThere;
        }
    }
    // A wrong answer counts as NotThere, which lets the caller try again until its deadline.
    return std::memcmp(answer, kAnswer, sizeof answer) == 0 ? Handed::Answered : Handed::NotThere;
}

}

long long NowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

std::string SocketName()
{
    // realpath resolves links, so one folder reached by two routes gives one name.
    std::unique_ptr<char, decltype(&std::free)> folder(::realpath(".", nullptr), &std::free);
    std::string runtime = RuntimeFolder();
    if (!folder || runtime.empty())
        return "";
    // 24 hex digits whatever the folder's depth, which keeps the name short enough for a socket
    // address.
    QByteArray hash = QCryptographicHash::hash(QByteArray(folder.get()), QCryptographicHash::Sha256).toHex().left(24);
    return runtime + "/vorn-" + hash.toStdString();
}

std::string Request(const std::vector<std::string>& paths)
{
    std::string request;
    for (const std::string& file : paths) {
        // The command line left full, lexically normal paths.
        std::string line = vorn::shell::UriFromLocalPath(file) + "\n";
        // Stops at the first path that would pass the limit; that one and those after it are left
        // out, and the request still gets its ending.
        if (request.size() + line.size() + sizeof kEnd > kMaxRequest)
            break;
        request += line;
    }
    // With no paths this is the bare ending, still a whole request.
    return request + kEnd;
}

uid_t PeerUid(int fd)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    // A failure gives -1, which does not match the caller's own uid, so the comparison refuses the
    // peer.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer)
        return uid_t(-1);
    return peer.uid;
}

int OpenLock(const std::string& path)
{
    // O_CLOEXEC matters for the lock: a child program that inherited the descriptor would keep the
    // folder locked after this copy ended.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat st;
    // Checked on the open descriptor, so the file examined is the one that gets locked.
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())) {
        close(fd);
        fd = -1;
    }
    return fd;
}

bool TryLock(int fd)
{
    int result;
    // flock ties the lock to the open file: closing its last descriptor, or the process ending,
    // frees it.
    do
        result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// Local sockets connect at once or not at all; a stranger listening there gets nothing.
Handed HandOver(const std::string& path, const std::string& request, long long deadlineMs)
{
    sockaddr_un address;
    if (!AddressOf(path, &address))
        return Handed::NotThere;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Handed::NotThere;
    Handed result = Handed::NotThere;
    // A full backlog also fails here, as NotThere, so a crowded listener is tried again.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && PeerUid(fd) == geteuid()) {
        result = Send(fd, request, deadlineMs);
        if (result == Handed::Answered)
            result = ReadAnswer(fd, deadlineMs);
    }
    close(fd);
    return result;
}

int Listen(const std::string& path, dev_t* pDev, ino_t* pIno)
{
    sockaddr_un address;
    if (!AddressOf(path, &address))
        return -1;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
            return -1;
        // The lock was free: what is left belongs to a copy that has ended.
        unlink(path.c_str());
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // The mode is set before listen, so no one can connect while it is still the default. The last
    // lstat records which file was made, for RemoveOwnSocket to compare.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || chmod(path.c_str(), 0600) != 0
        || listen(fd, kBacklog) != 0 || lstat(path.c_str(), &st) != 0) {
        close(fd);
        return -1;
    }
    *pDev = st.st_dev;
    *pIno = st.st_ino;
    return fd;
}

void RemoveOwnSocket(const std::string& path, dev_t dev, ino_t ino)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == dev && st.st_ino == ino)
        unlink(path.c_str());
}

}
