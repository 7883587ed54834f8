/*
 * Keeps at most one sound server for the whole process and hands it out by case. For returns the
 * current server when kind, rate and quantum all match and it still runs; otherwise it stops that
 * one, builds another with its recording, and stores it only after Start and the timekeeping check
 * have passed. A failure past the stop therefore leaves no server, and the next call begins
 * afresh.
 */
#include "tests/support/sound_servers/server_under_test.h"

#include <chrono>
#include <thread>

#include "tests/support/process/wait_for.h"

namespace vorn::test {

namespace {

std::unique_ptr<ServerUnderTest>& Current()
{
    static std::unique_ptr<ServerUnderTest> current;
    return current;
}

bool SameCase(const ServerCase& a, const ServerCase& b)
{
    return a.kind == b.kind && a.rate == b.rate && a.quantum == b.quantum;
}

}

std::vector<ServerCase> ServerCases(int rate, const std::vector<int>& quanta)
{
    std::vector<ServerCase> cases = { { ServerKind::PulseAudio, rate, 0 } };
    for (int quantum : quanta)
        cases.push_back({ ServerKind::PipeWire, rate, quantum });
    return cases;
}

std::string CaseName(const ServerCase& c)
{
    std::string name = std::string(ServerName(c.kind)) + "_" + std::to_string(c.rate);
    // Quantum 0 adds no suffix: PipeWire at 44100 is PipeWire_44100, and with quantum 2048 it is
    // PipeWire_44100_q2048.
    if (c.quantum > 0)
        name += "_q" + std::to_string(c.quantum);
    return name;
}

// m_folder is declared before m_capture, so it is already built when File is called here.
ServerUnderTest::ServerUnderTest(const ServerCase& c) : m_case(c), m_capture(m_folder.File("monitor.raw")) { }

ServerUnderTest* ServerUnderTest::For(const ServerCase& c, std::string* why, bool* skip)
{
    *skip = false;
    *why = SoundServer::WhyNotInstalled(c.kind);
    if (!why->empty()) {
        *skip = true;
        return nullptr;
    }
    *why = SoundServer::WhyNotKeepingTime(c.kind);
    if (!why->empty()) {
        *skip = true;
        return nullptr;
    }
    std::unique_ptr<ServerUnderTest>& current = Current();
    // A PulseServer that a test has killed has its pid back at -1, so the same case gets a fresh
    // server.
    if (current && SameCase(current->m_case, c) && current->m_server->IsRunning())
        return current.get();
    StopCurrent();
    auto fresh = std::unique_ptr<ServerUnderTest>(new ServerUnderTest(c));
    if (!fresh->Start(why))
        return nullptr;
    *why = fresh->m_server->WhyNotKeepingTime();
    if (!why->empty()) {
        *skip = true;
        return nullptr;
    }
    current = std::move(fresh);
    return current.get();
}

void ServerUnderTest::StopCurrent()
{
    if (!Current())
        return;
    Current().reset();
    // Time for the output to see its server gone, so that the next sound opens anew.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

bool ServerUnderTest::Start(std::string* why)
{
    m_server = SoundServer::Make(m_case.kind, m_folder.Path(), m_case.rate);
    if (!m_server->Start()) {
        *why = std::string(ServerName(m_case.kind)) + " did not start: " + m_server->Log();
        return false;
    }
    if (m_case.quantum > 0 && !m_server->ForceQuantum(m_case.quantum)) {
        *why = "the quantum could not be forced to " + std::to_string(m_case.quantum);
        return false;
    }
    m_server->UseForThisProcess();
    if (!m_server->StartRecording(m_capture.Path())) {
        *why = "the sink's monitor could not be recorded";
        return false;
    }
    // A tenth of a second of frames, 4410 at 44100, proves that sink, monitor and recorder work
    // before a test plays.
    if (!vorn::test::WaitFor([&] { return m_capture.FramesWritten() >= size_t(m_case.rate / 10); }, 10000)) {
        *why = "the monitor's frames do not arrive";
        return false;
    }
    return true;
}

}
