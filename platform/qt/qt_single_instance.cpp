#include "qt_single_instance.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QVariant>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <memory>

#include "../shell/drop_delivery.h"
#include "../user/window_object.h"
#include "qt_player_state.h"
#include "qt_raise.h"

namespace qtui {

namespace {

// A request is lines of percent-encoded file: URIs, ended by an empty line.
const char kEnd[] = "\n\n";
const int kConnectMs = 1000;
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

std::string FileUri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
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

bool HandOver(const std::string& name, const std::vector<std::string>& paths)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(name));
    if (!socket.waitForConnected(kConnectMs))
        return false;
    std::string request;
    for (const std::string& path : paths)
        request += FileUri(Absolute(path)) + "\n";
    request += kEnd;
    socket.write(request.data(), qint64(request.size()));
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    // The copy answers once it has taken the files.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(kAnswerMs))
            return false;
    return socket.readLine().startsWith("ok");
}

}

std::vector<std::string> FileArguments(int argc, char** argv)
{
    std::vector<std::string> files;
    bool bOptions = true;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (bOptions && arg == "--")
            bOptions = false;
        else if (!bOptions || arg.empty() || arg[0] != '-')
            files.push_back(arg);
    }
    return files;
}

FolderClaim* FolderClaim::Claim(const std::vector<std::string>& paths, QObject* parent, bool* pbHanded)
{
    *pbHanded = false;
    std::string name = ClaimName();
    if (name.empty())
        return nullptr;
    // Two copies started at once must not both find the socket missing and both listen.
    QLockFile lock(QString::fromStdString(name + ".lock"));
    if (!lock.tryLock(kAnswerMs))
        return nullptr;
    if (HandOver(name, paths)) {
        *pbHanded = true;
        return nullptr;
    }
    // Nobody answered: what is left there belongs to a copy that has ended.
    QLocalServer::removeServer(QString::fromStdString(name));
    auto* claim = new FolderClaim(parent);
    claim->m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!claim->m_server.listen(QString::fromStdString(name))) {
        delete claim;
        return nullptr;
    }
    return claim;
}

FolderClaim::FolderClaim(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &FolderClaim::TakeConnection);
}

void FolderClaim::TakeConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { HandRequest(socket); });
        HandRequest(socket);
    }
}

void FolderClaim::HandRequest(QLocalSocket* socket)
{
    QByteArray all = socket->property("vornRequest").toByteArray() + socket->readAll();
    socket->setProperty("vornRequest", all);
    if (!all.endsWith(kEnd))
        return;
    HWND hMain = MainWindow();
    if (!hMain) {
        // Still starting: the request waits for the window.
        QTimer::singleShot(100, socket, [this, socket] { HandRequest(socket); });
        return;
    }
    socket->setProperty("vornRequest", QByteArray());
    std::vector<std::string> uris;
    for (const QByteArray& line : all.split('\n'))
        if (!line.isEmpty())
            uris.push_back(line.toStdString());
    if (!uris.empty() && (hMain->exStyle & WS_EX_ACCEPTFILES))
        shell::DeliverDroppedUris(hMain, uris);
    RaiseMainWindow();
    socket->write("ok\n");
    socket->flush();
}

}
