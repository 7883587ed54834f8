// One Vorn per settings folder: a second start in the same folder hands its files to the
// copy that runs there, which takes them as a drop and comes to the front.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QSocketNotifier>

namespace vorn::qt {

class FolderClaim : public QObject {
    Q_OBJECT
public:
    // Claims the current folder. When another copy holds it, hands it paths (made
    // absolute here) and returns null: this copy then ends. Also null, and nothing
    // handed, when the claim cannot be made at all; then *pbHanded is false and the
    // program runs unclaimed, as before.
    static FolderClaim* Claim(const std::vector<std::string>& paths, QObject* parent, bool* pbHanded);

    ~FolderClaim() override;

private:
    // A copy that came to hand over: what it has sent so far, and its watch.
    struct Caller {
        std::string request;
        std::unique_ptr<QSocketNotifier> notifier;
    };

    FolderClaim(QObject* parent, int listenFd, std::string path);
    void TakeConnections();
    void ReadFrom(int fd);
    void HandRequest(int fd);
    void Hang(int fd);

    int m_listenFd;
    std::string m_path;
    QSocketNotifier m_listenNotifier;
    std::map<int, Caller> m_callers;
};

}
