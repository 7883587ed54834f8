// The private PulseAudio: one process, its null sink and its socket given on its command
// line, its home and runtime folders its own.
#pragma once

#include "tests/support/sound_servers/sound_server.h"

namespace vorn::test {

class PulseServer : public SoundServer {
public:
    // Its programs, with their packages.
    static std::vector<NeededFile> Needs();

    explicit PulseServer(const std::string& dir, int sinkRate = 44100);
    ~PulseServer() override;

    bool Start(int timeoutMs = 10000) override;
    void Kill() override;
    std::string Log() const override;
};

}
