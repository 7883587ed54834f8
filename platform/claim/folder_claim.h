// One Vorn per settings folder: a second start in the same folder hands its files to the
// copy that runs there, which answers at once and then takes them as a drop. The running
// copy holds the folder's lock until its close has saved, so a start never runs beside it,
// however busy or stopped it is; from the moment its window begins to close it answers no
// one, and a start waits for the lock and becomes the next copy.
//
// The claim knows no desktop: it keeps all it watches behind one descriptor, which the
// desktop's loop watches, calling Serve when it is readable.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "claim_socket.h"

namespace vorn::claim {

class FolderClaim {
public:
    enum class Outcome {
        Claimed,     // this copy holds the folder
        Unclaimed,   // no claim can be made here: this copy runs, as before
        Handed,      // the running copy took the files: this one ends
        Refused,     // the running copy does not answer: this one ends
        LockedOnly,  // no private folder: this copy holds the folder but can be handed nothing
        Taken,       // no private folder, and another copy holds the folder: this one ends
    };
    using Deliver = std::function<void(std::vector<std::string> encodedUris)>;

    // Claims the current folder, or hands paths (made absolute) to the copy that holds it.
    static std::unique_ptr<FolderClaim> Claim(const std::vector<std::string>& paths, Outcome* pOutcome);

    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;
    ~FolderClaim();

    // Readable when Serve has something to do; the same for the claim's whole life.
    int Descriptor() const { return m_events.Get(); }
    // Takes callers, answers those whose request is whole and delivers what they handed
    // over; hangs up on those out of time. Never blocks.
    void Serve(const Deliver& deliver);
    // The close has begun: callers are hung up on unanswered, and they retry for the lock.
    void StopAnswering();
    // The close has saved: the next copy may have the folder.
    void Release();

private:
    // A copy that came to hand over: what it has sent so far and until when it may.
    struct Caller {
        UniqueFd fd;
        std::string request;
        long long deadlineMs { 0 };
    };

    FolderClaim(UniqueFd lock, UniqueFd folder, std::string name);
    static std::unique_ptr<FolderClaim> ClaimIn(UniqueFd folder, const std::vector<std::string>& paths, Outcome* pOutcome);
    static std::unique_ptr<FolderClaim> LockOnly(Outcome* pOutcome);
    bool StartListening();
    void Watch(int fd);
    void TakeConnections();
    void Take(UniqueFd fd);
    void ReadFrom(int fd, const Deliver& deliver);
    void Answer(int fd, const Deliver& deliver);
    void Hang(int fd);
    void KeepTime();

    UniqueFd m_lock;    // the lock file, or the start folder itself where there is no private folder
    UniqueFd m_folder;  // the private folder of socket and lock file; none where there is none
    std::string m_name;
    UniqueFd m_listen;
    dev_t m_dev { 0 };
    ino_t m_ino { 0 };
    UniqueFd m_events;  // epoll: the listening socket, the callers and the timer
    UniqueFd m_timer;   // the next caller's deadline, or the end of a pause in listening
    long long m_pausedUntilMs { 0 };
    std::map<int, Caller> m_callers;
};

}
