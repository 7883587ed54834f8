// One Vorn per settings folder: a second start in the same folder hands its files to the
// copy that runs there, which answers at once and then takes them as a drop and comes to
// the front. The running copy holds the folder's lock until its close has saved, so a start
// never runs beside it, however busy or stopped it is; from the moment its window begins
// to close it answers no one, and a start waits for the lock and becomes the next copy.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

namespace vorn::qt {

class FolderClaim : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Claimed,    // this copy holds the folder
        Unclaimed,  // no claim can be made here: this copy runs, as before
        Handed,     // the running copy took the files: this one ends
        Refused,    // the running copy does not answer: said so, and this one ends
    };

    // Claims the current folder, or hands paths (made absolute) to the copy that holds it.
    static FolderClaim* Claim(const std::vector<std::string>& paths, QObject* parent, Outcome* pOutcome);

    ~FolderClaim() override;

private:
    // A copy that came to hand over: what it has sent so far, its watch and its time.
    struct Caller {
        std::string request;
        std::unique_ptr<QSocketNotifier> notifier;
        std::unique_ptr<QTimer> deadline;
    };

    FolderClaim(QObject* parent, int listenFd, int lockFd, std::string path, dev_t dev, ino_t ino);
    void TakeConnections();
    void Take(int fd);
    void ReadFrom(int fd);
    void Answer(int fd);
    void Hang(int fd);
    // The close has begun: callers are hung up on unanswered, and they retry for the lock.
    void StopAnswering();
    // The close has saved: the next copy may have the folder.
    void Release();

    int m_listenFd;
    int m_lockFd;
    std::string m_path;
    dev_t m_dev;
    ino_t m_ino;
    QSocketNotifier m_listenNotifier;
    std::map<int, Caller> m_callers;
};

}
