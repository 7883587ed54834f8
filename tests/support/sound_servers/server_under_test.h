// The table of sound servers that the sound tests run on: the private PulseAudio, and the
// private PipeWire at the quanta a desktop's graph runs at. A process plays through one
// output for its life, so a process has one server at a time: a case of another server
// stops the one before (the output finds it lost and opens on the next).
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/files/temp_folder.h"
#include "tests/support/sound/disk_capture.h"
#include "tests/support/sound_servers/sound_server.h"

namespace vorn::test {

struct ServerCase {
    ServerKind kind { ServerKind::PulseAudio };
    int rate { 44100 };
    int quantum { 0 };  // PipeWire's forced quantum; 0: the graph's own choice
};

// Both servers at this rate, PipeWire at each of quanta.
std::vector<ServerCase> ServerCases(int rate, const std::vector<int>& quanta = { 0 });
// "PulseAudio_48000", "PipeWire_44100_q2048": a test name's suffix.
std::string CaseName(const ServerCase& c);
inline void PrintTo(const ServerCase& c, std::ostream* out) { *out << CaseName(c); }

// A case's server for this process's sound, recorded at its monitor.
class ServerUnderTest {
public:
    // Started on first use, replacing another case's; null, with the reason in *why
    // (GTEST_SKIP material when *skip is set), when it cannot be had.
    static ServerUnderTest* For(const ServerCase& c, std::string* why, bool* skip);
    // The one running now, if any; stops it (and its recording).
    static void StopCurrent();

    SoundServer& Server() { return *m_server; }
    CaptureFile& Capture() { return m_capture; }
    const ServerCase& Case() const { return m_case; }

private:
    explicit ServerUnderTest(const ServerCase& c);
    bool Start(std::string* why);

    ServerCase m_case;
    vorn::test::TempFolder m_folder { "vorn-server" };
    std::unique_ptr<SoundServer> m_server;
    CaptureFile m_capture;
};

}
