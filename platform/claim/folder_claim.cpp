#include "folder_claim.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/timerfd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "crt/lock_file.h"
#include "crt/private_folder.h"

namespace vorn::claim {

namespace {

namespace lock_file = vorn::crt::lock_file;

// How long a start waits for the running copy's answer, which comes at once from any loop
// it runs, also under a box.
constexpr int kAnswerMs = 5000;
constexpr int kRetryMs = 20;
// A caller has this long to send its whole request; only so many are served at once.
constexpr int kCallerMs = 3000;
constexpr size_t kMaxCallers = 16;
// Out of descriptors, the listening socket is left alone for a moment instead of spun on.
constexpr int kPauseMs = 200;
constexpr int kAcceptsAtOnce = 64;
constexpr int kEventsAtOnce = 32;
// The byte of the lock file whose write lock is the claim, right after the file's guard.
constexpr off_t kClaimByte = lock_file::kGuard + 1;

enum class Lock { Taken, Held, None };

Lock TryClaimLock(int fd)
{
    struct flock lock = lock_file::RangeLock(kClaimByte, 1, F_WRLCK);
    int result;
    while ((result = fcntl(fd, F_OFD_SETLK, &lock)) != 0 && errno == EINTR) { }
    if (result == 0)
        return Lock::Taken;
    return errno == EAGAIN || errno == EACCES ? Lock::Held : Lock::None;
}

}

std::unique_ptr<FolderClaim> FolderClaim::Claim(const std::vector<std::string>& paths, Outcome* pOutcome)
{
    *pOutcome = Outcome::Unclaimed;
    UniqueFd folder = vorn::crt::OpenPrivateFolder("claim");
    if (!folder)
        return LockOnly(pOutcome);
    return ClaimIn(std::move(folder), paths, pOutcome);
}

// Only a free lock makes the folder this copy's; a held one has a copy behind it that is
// starting, busy or stopped, and gets the files or a time-out, never a rival. The lock
// file's guard is held throughout, so that its last holder cannot remove it meanwhile.
std::unique_ptr<FolderClaim> FolderClaim::ClaimIn(UniqueFd folder, const std::vector<std::string>& paths, Outcome* pOutcome)
{
    UniqueFd start(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    // The socket and lock file are named after the folder itself, however it was reached.
    std::string name = start ? lock_file::NameOf(start.Get()) : "";
    UniqueFd lock = name.empty() ? UniqueFd() : lock_file::OpenGuarded(folder.Get(), name + ".lock");
    if (!lock)
        return nullptr;
    std::string request = Request(paths);
    long long deadline = NowMs() + kAnswerMs;
    for (;;) {
        Lock taken = TryClaimLock(lock.Get());
        if (taken == Lock::None)
            return nullptr;
        if (taken == Lock::Taken) {
            std::unique_ptr<FolderClaim> claim(new FolderClaim(std::move(lock), std::move(folder), name));
            if (!claim->StartListening())
                return nullptr;
            *pOutcome = Outcome::Claimed;
            return claim;
        }
        Handed handed = HandOver(folder.Get(), name, request, deadline);
        if (handed == Handed::Answered) {
            *pOutcome = Outcome::Handed;
            return nullptr;
        }
        if (handed == Handed::NoAnswer || NowMs() >= deadline) {
            *pOutcome = Outcome::Refused;
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    }
}

// Without a folder no other user can write there is no safe place for a socket, but the
// start folder itself can still be locked: a second copy there is refused, never run.
std::unique_ptr<FolderClaim> FolderClaim::LockOnly(Outcome* pOutcome)
{
    UniqueFd start(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int result = -1;
    while (start && (result = flock(start.Get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) { }
    if (result == 0) {
        *pOutcome = Outcome::LockedOnly;
        return std::unique_ptr<FolderClaim>(new FolderClaim(std::move(start), UniqueFd(), ""));
    }
    if (start && errno == EWOULDBLOCK)
        *pOutcome = Outcome::Taken;
    return nullptr;
}

FolderClaim::FolderClaim(UniqueFd lock, UniqueFd folder, std::string name)
    : m_lock(std::move(lock))
    , m_folder(std::move(folder))
    , m_name(std::move(name))
    , m_events(epoll_create1(EPOLL_CLOEXEC))
    , m_timer(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    Watch(m_timer.Get());
}

FolderClaim::~FolderClaim()
{
    Release();
}

bool FolderClaim::StartListening()
{
    m_listen = Listen(m_folder.Get(), m_name, &m_dev, &m_ino);
    if (!m_listen || !m_events || !m_timer)
        return false;
    Watch(m_listen.Get());
    return true;
}

void FolderClaim::Watch(int fd)
{
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(m_events.Get(), EPOLL_CTL_ADD, fd, &event);
}

void FolderClaim::StopAnswering()
{
    m_callers.clear();
    m_listen.Reset();
    m_pausedUntilMs = 0;
    KeepTime();
}

void FolderClaim::Release()
{
    StopAnswering();
    if (!m_lock)
        return;
    // Before the lock goes, so that the socket removed is this copy's and no successor's.
    if (m_folder) {
        RemoveOwnSocket(m_folder.Get(), m_name, m_dev, m_ino);
        lock_file::RemoveIfLast(m_lock.Get(), m_folder.Get(), m_name + ".lock", 1);
    }
    m_lock.Reset();
}

void FolderClaim::Serve(const Deliver& deliver)
{
    epoll_event events[kEventsAtOnce];
    int n;
    while ((n = epoll_wait(m_events.Get(), events, kEventsAtOnce, 0)) < 0 && errno == EINTR) { }
    for (int i = 0; i < n; i++) {
        int fd = events[i].data.fd;
        if (fd == m_timer.Get()) {
            uint64_t expirations;
            (void)!read(fd, &expirations, sizeof expirations);
        } else if (fd == m_listen.Get()) {
            TakeConnections();
        } else {
            ReadFrom(fd, deliver);
        }
    }
    KeepTime();
}

// Callers out of time are hung up on, listening resumes after a pause, and the timer is
// set for whichever of them comes next.
void FolderClaim::KeepTime()
{
    long long now = NowMs();
    long long next = 0;
    for (auto at = m_callers.begin(); at != m_callers.end();) {
        if (at->second.deadlineMs <= now) {
            at = m_callers.erase(at);
            continue;
        }
        next = next ? std::min(next, at->second.deadlineMs) : at->second.deadlineMs;
        ++at;
    }
    if (m_pausedUntilMs && m_pausedUntilMs <= now && m_listen) {
        m_pausedUntilMs = 0;
        Watch(m_listen.Get());
    }
    if (m_pausedUntilMs)
        next = next ? std::min(next, m_pausedUntilMs) : m_pausedUntilMs;
    itimerspec when {};
    if (next) {
        long long left = std::max(1LL, next - now);
        when.it_value.tv_sec = left / 1000;
        when.it_value.tv_nsec = (left % 1000) * 1000000;
    }
    timerfd_settime(m_timer.Get(), 0, &when, nullptr);
}

void FolderClaim::TakeConnections()
{
    for (int i = 0; i < kAcceptsAtOnce; i++) {
        int fd = accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            Take(UniqueFd(fd));
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN) {
            epoll_ctl(m_events.Get(), EPOLL_CTL_DEL, m_listen.Get(), nullptr);
            m_pausedUntilMs = NowMs() + kPauseMs;
        }
        return;
    }
}

// Another user's copy, or one too many, is hung up on at once.
void FolderClaim::Take(UniqueFd fd)
{
    if (PeerUid(fd.Get()) != geteuid() || m_callers.size() >= kMaxCallers)
        return;
    int key = fd.Get();
    Watch(key);
    m_callers[key] = Caller { std::move(fd), "", NowMs() + kCallerMs };
}

void FolderClaim::ReadFrom(int fd, const Deliver& deliver)
{
    auto found = m_callers.find(fd);
    if (found == m_callers.end())
        return;
    std::string& request = found->second.request;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        request.append(buffer, size_t(n));
        if (request.size() > kMaxRequest) {
            Hang(fd);
            return;
        }
    }
    bool bWhole = request.size() >= 2 && request.compare(request.size() - 2, 2, kEnd) == 0;
    if (bWhole)
        Answer(fd, deliver);
    else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
        Hang(fd);  // gone before it finished asking
}

// The answer first, so that the caller is done whatever this copy is busy with; the
// files follow as soon as the window can take them.
void FolderClaim::Answer(int fd, const Deliver& deliver)
{
    auto found = m_callers.find(fd);
    if (found == m_callers.end())
        return;
    // A caller that gave up before the answer has told its user that the files were not
    // taken, so they are not.
    const ssize_t nAnswer = ssize_t(sizeof kAnswer - 1);
    bool bAnswered = send(fd, kAnswer, size_t(nAnswer), MSG_NOSIGNAL | MSG_DONTWAIT) == nAnswer;
    std::vector<std::string> uris;
    const std::string& request = found->second.request;
    for (size_t at = 0, end; (end = request.find('\n', at)) != std::string::npos; at = end + 1)
        if (end > at)
            uris.push_back(request.substr(at, end - at));
    Hang(fd);
    if (bAnswered && deliver)
        deliver(std::move(uris));
}

void FolderClaim::Hang(int fd)
{
    m_callers.erase(fd);
}

}
