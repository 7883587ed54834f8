#include "qt_single_instance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

#include "../shell/open_refusals.h"
#include "qt_player_state.h"
#include "qt_raise.h"
#include "qt_single_instance_claim.h"

namespace vorn::qt {

namespace {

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

const char kNoAnswer[] = "このフォルダーで動いている Vorn が応答しません。\n"
                         "渡そうとしたファイルは追加されていません。新しいウィンドウも開きません。\n\n"
                         "動いている Vorn を確かめてから、もう一度お試しください。";

// On the terminal as one line, and in a box on the display.
void SayNoAnswer()
{
    std::string line = kNoAnswer;
    for (char& c : line) {
        if (c == '\n')
            c = ' ';
    }
    std::fprintf(stderr, "Vorn: %s\n", line.c_str());
    std::fflush(stderr);
    ::MessageBoxA(nullptr, kNoAnswer, "Vorn", MB_OK | MB_ICONEXCLAMATION);
}

// The running copy names what it refuses in its box; what cannot be read at all is said
// here too, for a start from a terminal.
void SayUnreadable(const std::vector<std::string>& paths)
{
    for (const std::string& file : paths) {
        std::string reason = vorn::shell::UnreadableReason(file);
        if (!reason.empty())
            std::fprintf(stderr, "Vorn: %s: %s\n", file.c_str(), reason.c_str());
    }
    std::fflush(stderr);
}

}

FolderClaim* FolderClaim::Claim(const std::vector<std::string>& paths, QObject* parent, Outcome* pOutcome)
{
    *pOutcome = Outcome::Unclaimed;
    std::string path = claim::SocketName();
    if (path.empty())
        return nullptr;
    int lockFd = claim::OpenLock(path + ".lock");
    if (lockFd < 0)
        return nullptr;
    std::string request = claim::Request(paths);
    long long deadline = claim::NowMs() + kAnswerMs;
    // Only a free lock makes the folder this copy's; a held one has a copy behind it that
    // is starting, busy or stopped, and gets the files or a time-out, never a rival.
    for (;;) {
        if (claim::TryLock(lockFd)) {
            dev_t dev = 0;
            ino_t ino = 0;
            int listenFd = claim::Listen(path, &dev, &ino);
            if (listenFd < 0) {
                close(lockFd);
                return nullptr;
            }
            *pOutcome = Outcome::Claimed;
            return new FolderClaim(parent, listenFd, lockFd, path, dev, ino);
        }
        claim::Handed handed = claim::HandOver(path, request, deadline);
        if (handed == claim::Handed::Answered) {
            *pOutcome = Outcome::Handed;
            SayUnreadable(paths);
            break;
        }
        if (handed == claim::Handed::NoAnswer || claim::NowMs() >= deadline) {
            *pOutcome = Outcome::Refused;
            SayNoAnswer();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    }
    close(lockFd);
    return nullptr;
}

FolderClaim::FolderClaim(QObject* parent, int listenFd, int lockFd, std::string path, dev_t dev, ino_t ino)
    : QObject(parent)
    , m_listenFd(listenFd)
    , m_lockFd(lockFd)
    , m_path(std::move(path))
    , m_dev(dev)
    , m_ino(ino)
    , m_listenNotifier(listenFd, QSocketNotifier::Read)
{
    connect(&m_listenNotifier, &QSocketNotifier::activated, this, &FolderClaim::TakeConnections);
    vorn::user::WatchMainWindowClose([this](vorn::user::CloseStage stage) {
        if (stage == vorn::user::CloseStage::Closing)
            StopAnswering();
        else
            Release();
    });
}

FolderClaim::~FolderClaim()
{
    vorn::user::WatchMainWindowClose(nullptr);
    for (auto& [fd, caller] : m_callers) {
        caller.notifier.reset();
        close(fd);
    }
    m_callers.clear();
    Release();
}

void FolderClaim::StopAnswering()
{
    if (m_listenFd < 0)
        return;
    m_listenNotifier.setEnabled(false);
    while (!m_callers.empty())
        Hang(m_callers.begin()->first);
    close(m_listenFd);
    m_listenFd = -1;
}

void FolderClaim::Release()
{
    StopAnswering();
    if (m_lockFd < 0)
        return;
    // Before the lock goes, so that the socket removed is this copy's and no successor's.
    claim::RemoveOwnSocket(m_path, m_dev, m_ino);
    close(m_lockFd);
    m_lockFd = -1;
}

void FolderClaim::TakeConnections()
{
    if (m_listenFd < 0)
        return;
    for (int i = 0; i < kAcceptsAtOnce; i++) {
        int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            Take(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN) {
            m_listenNotifier.setEnabled(false);
            QTimer::singleShot(kPauseMs, this, [this] { m_listenNotifier.setEnabled(m_listenFd >= 0); });
        }
        return;
    }
}

// Another user's copy, or one too many, is hung up on at once.
void FolderClaim::Take(int fd)
{
    if (claim::PeerUid(fd) != geteuid() || m_callers.size() >= kMaxCallers) {
        close(fd);
        return;
    }
    Caller& caller = m_callers[fd];
    caller.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(caller.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { ReadFrom(fd); });
    caller.deadline = std::make_unique<QTimer>();
    caller.deadline->setSingleShot(true);
    connect(caller.deadline.get(), &QTimer::timeout, this, [this, fd] { Hang(fd); });
    caller.deadline->start(kCallerMs);
}

void FolderClaim::ReadFrom(int fd)
{
    auto found = m_callers.find(fd);
    if (found == m_callers.end())
        return;
    std::string& request = found->second.request;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        request.append(buffer, size_t(n));
        if (request.size() > claim::kMaxRequest) {
            Hang(fd);
            return;
        }
    }
    bool bWhole = request.size() >= 2 && request.compare(request.size() - 2, 2, claim::kEnd) == 0;
    if (bWhole)
        Answer(fd);
    else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
        Hang(fd);  // gone before it finished asking
}

// The answer first, so that the caller is done whatever this copy is busy with; the
// files follow as soon as the window can take them.
void FolderClaim::Answer(int fd)
{
    auto found = m_callers.find(fd);
    if (found == m_callers.end())
        return;
    // A caller that gave up before the answer has told its user that the files were not
    // taken, so they are not.
    const ssize_t nAnswer = ssize_t(sizeof claim::kAnswer - 1);
    bool bAnswered = send(fd, claim::kAnswer, size_t(nAnswer), MSG_NOSIGNAL | MSG_DONTWAIT) == nAnswer;
    std::vector<std::string> uris;
    const std::string& request = found->second.request;
    for (size_t at = 0, end; (end = request.find('\n', at)) != std::string::npos; at = end + 1)
        if (end > at)
            uris.push_back(request.substr(at, end - at));
    Hang(fd);
    // Taken as input: after any box that is up, or once the window is made.
    if (bAnswered)
        vorn::user::OpenFilesFromOutside(std::move(uris), RaiseMainWindow);
}

void FolderClaim::Hang(int fd)
{
    auto found = m_callers.find(fd);
    if (found == m_callers.end())
        return;
    // Its notifier or its timer may be the one whose signal runs now.
    found->second.notifier->setEnabled(false);
    found->second.notifier.release()->deleteLater();
    found->second.deadline->stop();
    found->second.deadline.release()->deleteLater();
    m_callers.erase(found);
    close(fd);
}

}
