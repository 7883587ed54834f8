// One Vorn per settings folder: a second start in the same folder hands its files to the
// copy that runs there, which takes them as a drop and comes to the front.
#pragma once

#include <string>
#include <vector>

#include <QLocalServer>

namespace qtui {

class FolderClaim : public QObject {
    Q_OBJECT
public:
    // Claims the current folder. When another copy holds it, hands it paths (made
    // absolute here) and returns null: this copy then ends. Also null, and nothing
    // handed, when the claim cannot be made at all; then *pbHanded is false and the
    // program runs unclaimed, as before.
    static FolderClaim* Claim(const std::vector<std::string>& paths, QObject* parent, bool* pbHanded);

private:
    explicit FolderClaim(QObject* parent);
    void TakeConnection();
    void HandRequest(QLocalSocket* socket);

    QLocalServer m_server;
};

// The files that argv names: every argument that is not an option, and all after "--".
std::vector<std::string> FileArguments(int argc, char** argv);

}
