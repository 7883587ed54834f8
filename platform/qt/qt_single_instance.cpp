#include "qt_single_instance.h"

#include <QCryptographicHash>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "../user/desktop_events.h"
#include "qt_player_state.h"
#include "qt_raise.h"

namespace vorn::qt {

namespace {

// A request is lines of percent-encoded file: URIs, ended by an empty line.
const char kEnd[] = "\n\n";
const int kAnswerMs = 10000;

std::string RuntimeFolder()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg)
        return xdg;
    // Without the session's own folder: one of ours in /tmp, that no one else may enter.
    std::string folder = "/tmp/vorn-runtime-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077))
        return "";
    return folder;
}

// The socket of the copy that keeps its settings in the current folder, resolved.
std::string ClaimName()
{
    std::unique_ptr<char, decltype(&std::free)> folder(::realpath(".", nullptr), &std::free);
    std::string runtime = RuntimeFolder();
    if (!folder || runtime.empty())
        return "";
    QByteArray hash = QCryptographicHash::hash(QByteArray(folder.get()), QCryptographicHash::Sha256).toHex().left(24);
    return runtime + "/vorn-" + hash.toStdString();
}

// Every byte but ASCII letters, digits and "/-._~" escaped, whatever the locale.
std::string FileUri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri;
}

// Relative to this copy's folder; "./" steps dropped, so that "./a.wav" and "a.wav" name
// one playlist entry, as a file manager would hand it.
std::string Absolute(std::string path)
{
    while (path.rfind("./", 0) == 0)
        path.erase(0, 2);
    if (!path.empty() && path[0] == '/')
        return path;
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) + "/" + path : path;
}

bool AddressOf(const std::string& path, sockaddr_un* address)
{
    *address = sockaddr_un {};
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits up to ms for fd to be ready for events.
bool WaitFor(int fd, short events, int ms)
{
    pollfd p { fd, events, 0 };
    int n;
    do
        n = poll(&p, 1, ms);
    while (n < 0 && errno == EINTR);
    return n > 0;
}

// Local sockets connect at once or not at all; the copy there answers once it has taken
// the files.
bool HandOver(const std::string& path, const std::vector<std::string>& paths)
{
    sockaddr_un address;
    if (!AddressOf(path, &address))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    std::string request;
    for (const std::string& file : paths)
        request += FileUri(Absolute(file)) + "\n";
    request += kEnd;
    bool bAnswered = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        size_t sent = 0;
        while (sent < request.size()) {
            ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        char answer[3] = {};
        size_t got = 0;
        while (sent == request.size() && got < sizeof answer && WaitFor(fd, POLLIN, kAnswerMs)) {
            ssize_t n = recv(fd, answer + got, sizeof answer - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        bAnswered = got == sizeof answer && std::memcmp(answer, "ok\n", 3) == 0;
    }
    close(fd);
    return bAnswered;
}

// A socket at path that this copy listens on, or -1.
int Listen(const std::string& path)
{
    sockaddr_un address;
    if (!AddressOf(path, &address))
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // Nobody answered there: what is left belongs to a copy that has ended.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// An advisory lock held while it lives, and by the kernel only as long as the process
// does, so a copy that died leaves nothing to clean up. No data is written, so nothing
// waits on the disk (a lock file with contents must be synced, which took tens of
// milliseconds of every start).
class ClaimLock {
public:
    explicit ClaimLock(const std::string& path)
        : m_fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
    }
    ~ClaimLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    ClaimLock(const ClaimLock&) = delete;
    ClaimLock& operator=(const ClaimLock&) = delete;

    bool Take(int timeoutMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_fd >= 0) {
            if (flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return true;
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    int m_fd;
};

}

FolderClaim* FolderClaim::Claim(const std::vector<std::string>& paths, QObject* parent, bool* pbHanded)
{
    *pbHanded = false;
    std::string path = ClaimName();
    if (path.empty())
        return nullptr;
    // Two copies started at once must not both find the socket missing and both listen.
    ClaimLock lock(path + ".lock");
    if (!lock.Take(kAnswerMs))
        return nullptr;
    if (HandOver(path, paths)) {
        *pbHanded = true;
        return nullptr;
    }
    int fd = Listen(path);
    return fd < 0 ? nullptr : new FolderClaim(parent, fd, path);
}

FolderClaim::FolderClaim(QObject* parent, int listenFd, std::string path)
    : QObject(parent)
    , m_listenFd(listenFd)
    , m_path(std::move(path))
    , m_listenNotifier(listenFd, QSocketNotifier::Read)
{
    connect(&m_listenNotifier, &QSocketNotifier::activated, this, &FolderClaim::TakeConnections);
}

FolderClaim::~FolderClaim()
{
    for (auto& [fd, caller] : m_callers) {
        caller.notifier.reset();
        close(fd);
    }
    close(m_listenFd);
    unlink(m_path.c_str());
}

void FolderClaim::TakeConnections()
{
    int fd;
    while ((fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
        Caller& caller = m_callers[fd];
        caller.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(caller.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { ReadFrom(fd); });
    }
}

void FolderClaim::ReadFrom(int fd)
{
    auto found = m_callers.find(fd);
    if (found == m_callers.end())
        return;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
        found->second.request.append(buffer, size_t(n));
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        // Gone before it finished asking.
        if (found->second.request.size() < 2 || found->second.request.compare(found->second.request.size() - 2, 2, kEnd) != 0) {
            Hang(fd);
            return;
        }
    }
    const std::string& request = found->second.request;
    if (request.size() >= 2 && request.compare(request.size() - 2, 2, kEnd) == 0) {
        found->second.notifier->setEnabled(false);
        HandRequest(fd);
    }
}

void FolderClaim::HandRequest(int fd)
{
    auto found = m_callers.find(fd);
    if (found == m_callers.end())
        return;
    HWND hMain = MainWindow();
    if (!hMain) {
        // Still starting: the request waits for the window.
        QTimer::singleShot(100, this, [this, fd] { HandRequest(fd); });
        return;
    }
    std::vector<std::string> uris;
    const std::string& request = found->second.request;
    for (size_t at = 0, end; (end = request.find('\n', at)) != std::string::npos; at = end + 1)
        if (end > at)
            uris.push_back(request.substr(at, end - at));
    vorn::user::events::FilesOpened(hMain, uris);
    RaiseMainWindow();
    // The answer is three bytes on a socket that has room: it goes at once or not at all.
    (void)!send(fd, "ok\n", 3, MSG_NOSIGNAL);
    Hang(fd);
}

void FolderClaim::Hang(int fd)
{
    auto found = m_callers.find(fd);
    if (found == m_callers.end())
        return;
    // Its notifier may be the one whose signal runs now.
    found->second.notifier->setEnabled(false);
    found->second.notifier.release()->deleteLater();
    m_callers.erase(found);
    close(fd);
}

}
