// A sound server of the test's own, PulseAudio or PipeWire (through pipewire-pulse): one
// null sink, the pulse protocol on a socket in a private folder, no other clients, gone
// with the object. It lets a test take the sound device away from a running player (kill
// or stop the server), and record bit for bit what a player played at the sink's monitor.
#pragma once

#include <sys/types.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/process/child_process.h"

namespace vorn::test {

enum class ServerKind { PulseAudio, PipeWire };

// A program (or file) a server needs, and the Debian package that brings it.
struct NeededFile {
    std::string name;
    std::string package;
    bool onPath { true };  // else an absolute path
};

// "PulseAudio" or "PipeWire", for test names and messages.
const char* ServerName(ServerKind kind);
inline void PrintTo(ServerKind kind, std::ostream* out) { *out << ServerName(kind); }

class SoundServer {
public:
    // Why the server's programs are not all here: the ones missing, their packages and
    // the command that installs them (or why none would here); empty when all are. Tests
    // skip with this reason.
    static std::string WhyNotInstalled(ServerKind kind);
    // Whether this machine's sound is a PipeWire desktop's (pipewire-audio), beside which
    // apt refuses pulseaudio.
    static bool OnPipeWireDesktop();
    // Why the server, started by this user, could not keep time when the machine is busy;
    // empty when it could. Tests that count frames at its monitor skip with this reason,
    // and once the server runs, with the one it gives itself.
    static std::string WhyNotKeepingTime(ServerKind kind);
    // Files of the server go into dir, which must exist. Its null sink runs at sinkRate,
    // in stereo floats, without rewinds, so that its monitor records exactly what was played.
    static std::unique_ptr<SoundServer> Make(ServerKind kind, const std::string& dir, int sinkRate = 44100);

    virtual ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    ServerKind Kind() const { return m_kind; }
    // Starts the server and waits until its socket takes connections and its sink is
    // there. False, with the server's own words in Log(), when it does not come up
    // within timeoutMs.
    virtual bool Start(int timeoutMs = 10000) = 0;
    // Kills it at once (SIGKILL), as a crash or an unplugged device would end it.
    virtual void Kill() = 0;
    // Stops the process that answers the pulse protocol (SIGSTOP) and lets it go on
    // (SIGCONT), as a server that hangs would.
    void Freeze();
    void Thaw();
    bool IsRunning() const { return m_pid > 0; }
    // The process that answers the pulse protocol; Pids() is every process of the server.
    pid_t Pid() const { return m_pid; }
    virtual std::vector<pid_t> Pids() const { return { m_pid }; }

    // The address that PULSE_SERVER takes.
    std::string Address() const { return "unix:" + m_socket; }
    virtual std::string Log() const = 0;
    // The lines of Log() that tell of a stream running dry or of the server running late
    // (underruns, xruns): what a test that lost frames at the sink prints, to tell whose.
    std::string TimingFaults() const { return TimingFaultsSince(0); }
    // The same, of the log from byte logMark on (a size of Log() taken before).
    std::string TimingFaultsSince(size_t logMark) const;
    // Why the running server does not keep time when the machine is busy; empty when it does.
    virtual std::string WhyNotKeepingTime() const { return ""; }
    // Makes the graph run in blocks of this many frames (PipeWire's quantum); false where
    // the server has no such thing or would not take it.
    virtual bool ForceQuantum(int frames) { (void)frames; return false; }

    // Streams that clients play into the server now, as pactl lists them; -1 when pactl
    // cannot ask.
    int PlayingStreams() const;
    // Of those, the ones of the named application that are not corked; -1 as above.
    int UncorkedStreams(const std::string& application) const;

    // Records the sink's monitor, raw stereo floats at the sink's rate, into rawPath, with
    // a silent stream kept playing so that the sink never idles (an idle null sink renders
    // nothing, and a new stream's first frames would be missing). False if either could
    // not be started. The recorder takes fragments of fragmentMs: what it has written lags
    // what is heard by up to that, and on PipeWire also by the graph's block.
    bool StartRecording(const std::string& rawPath, int fragmentMs = 20);
    void StopRecording();
    int SinkRate() const { return m_sinkRate; }

    // Points this process's sound at the server: the pulseaudio driver of SDL, this
    // server and no other, never a server spawned on demand. Call before the first sound.
    void UseForThisProcess() const;
    // The same for a child: the variables to set.
    std::vector<std::string> ClientEnvironment() const;

protected:
    SoundServer(ServerKind kind, const std::string& dir, const std::string& socket, int sinkRate);
    // Starts program with exactly env, its output into logPath; its pid, -1 on failure.
    static pid_t Spawn(const std::string& program, std::vector<std::string> args, std::vector<std::string> env,
        const std::string& logPath);
    static void KillAndReap(pid_t& pid);
    // Waits until the socket takes connections, while pid runs.
    bool WaitForSocket(pid_t& pid, int timeoutMs) const;
    // Runs pactl against the server with args; its exit code, its output into output.
    int Pactl(const std::string& args, std::string* output = nullptr) const;

    std::string m_dir;
    std::string m_socket;
    int m_sinkRate;
    pid_t m_pid { -1 };

private:
    ServerKind m_kind;
    std::unique_ptr<vorn::test::ChildProcess> m_recorder;
    std::unique_ptr<vorn::test::ChildProcess> m_keepAlive;
};

}
