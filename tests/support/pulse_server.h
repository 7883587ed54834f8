// A PulseAudio server of the test's own: one null sink, one socket in a private folder,
// no other clients, gone with the object. It lets a test take the sound device away from
// a running player by killing the server, and record bit for bit what a player played.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "tests/support/child_process.h"

namespace vorn::test::faults {

class PulseServer {
public:
    // Whether a pulseaudio program is on the PATH at all; tests skip without one.
    static bool Installed();

    // Files of the server go into dir, which must exist. Its null sink runs at sinkRate,
    // in stereo floats, without rewinds, so that its monitor records exactly what was played.
    explicit PulseServer(const std::string& dir, int sinkRate = 44100);
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts the server and waits until its socket takes connections. False, with the
    // server's own words in Log(), when it does not come up within timeoutMs.
    bool Start(int timeoutMs = 10000);
    // Kills it at once (SIGKILL), as a crash or an unplugged device would end it.
    void Kill();
    // Stops it (SIGSTOP) and lets it go on (SIGCONT), as a server that hangs would.
    void Freeze();
    void Thaw();
    bool IsRunning() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // The address that PULSE_SERVER takes.
    std::string Address() const { return "unix:" + m_socket; }
    std::string Log() const;
    // Streams that clients play into the server now, as pactl lists them; -1 when pactl
    // cannot ask.
    int PlayingStreams() const;
    // Of those, the ones of the named application that are not corked; -1 as above.
    int UncorkedStreams(const std::string& application) const;

    // Records the sink's monitor, raw stereo floats at the sink's rate, into rawPath, with
    // a silent stream kept playing so that the sink never idles (an idle null sink renders
    // nothing, and a new stream's first frames would be missing). False if either could
    // not be started.
    bool StartRecording(const std::string& rawPath);
    void StopRecording();
    int SinkRate() const { return m_sinkRate; }

    // Points this process's sound at the server: the pulseaudio driver of SDL, this
    // server and no other, never a server spawned on demand. Call before the first sound.
    void UseForThisProcess() const;

private:
    bool SocketAccepts() const;

    std::string m_dir;
    std::string m_socket;
    int m_sinkRate;
    pid_t m_pid { -1 };
    std::unique_ptr<vorn::test::ChildProcess> m_recorder;
    std::unique_ptr<vorn::test::ChildProcess> m_keepAlive;
};

}
