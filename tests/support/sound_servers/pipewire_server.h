// The private PipeWire: a session bus of its own, the pipewire daemon, wireplumber and
// pipewire-pulse (pipewire reading pipewire-pulse.conf), all in a private 0700 runtime
// folder, with a configuration of the test's own: the graph at the sink's rate, no
// hardware devices looked for. The null sink is made through the pulse protocol. Its graph
// runs realtime where this user may take that itself, else through the system bus's
// rtkit where one answers, as a desktop's server does.
#pragma once

#include "tests/support/sound_servers/sound_server.h"

namespace vorn::test {

class PipeWireServer : public SoundServer {
public:
    // Its programs and files, with their packages.
    static std::vector<NeededFile> Needs();
    // Why its graph could not run realtime for this user; empty when it could.
    static std::string WhyNoRealtime();

    explicit PipeWireServer(const std::string& dir, int sinkRate = 44100);
    ~PipeWireServer() override;

    bool Start(int timeoutMs = 10000) override;
    void Kill() override;
    std::vector<pid_t> Pids() const override;
    std::string Log() const override;
    std::string WhyNotKeepingTime() const override;
    bool ForceQuantum(int frames) override;

private:
    void WriteConfiguration() const;
    std::vector<std::string> Environment() const;
    bool MakeSink(int timeoutMs);

    std::string m_runtime;
    pid_t m_bus { -1 };
    pid_t m_daemon { -1 };
    pid_t m_session { -1 };
};

}
