// Playback figures on a private PulseAudio null sink, recorded bit for bit at its monitor:
//   bench_pulse_playback [pulse|sdl] [seconds of the dropout run, 60 by default]
// pulse is the native output (libpulse); sdl is SDL2's pulseaudio driver into the same
// sink, for comparison. Prints dropouts while every core is kept busy, PLAY to first
// sound and STOP to silence at the sink, the gap at a 44.1 -> 48 kHz join, CPU of the
// player and of the server while playing (banner swinging) and while stopped, and peak
// memory. The sink runs at 48 kHz.
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "banner_host.h"
#include "disk_capture.h"
#include "driver.h"
#include "playback_probes.h"
#include "proc_readings.h"
#include "pulse_server.h"
#include "tests/support/child_process.h"
#include "wav_fixture.h"

namespace {

using namespace vorn::bench;
using namespace vorn::test;

constexpr int kSinkRate = 48000;
const WavFormat kS16 { "S16", SF_FORMAT_PCM_16 };

struct Bench {
    TempDir dir;
    vorn::test::PulseServer server { dir.Path(""), kSinkRate };
    CaptureFile capture { dir.Path("monitor.raw") };
    int dropoutSeconds { 60 };
};

Bench* g_bench;

bool WaitForRecording(Bench& b)
{
    for (int i = 0; i < 500 && b.capture.FramesWritten() < kSinkRate / 10; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return b.capture.FramesWritten() >= kSinkRate / 10;
}

// Stretches where what the sink played leaves the file: each is a dropout (or a skip).
void MeasureDropouts(Bench& b)
{
    size_t frames = size_t(kSinkRate) * size_t(b.dropoutSeconds);
    WavFixture file = WriteNoiseWav(b.dir.Path("long.wav"), kS16, 2, kSinkRate, frames, 21);
    std::vector<std::unique_ptr<vorn::test::ChildProcess>> load;
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
        load.push_back(std::make_unique<vorn::test::ChildProcess>());
        load.back()->Start({ "/bin/sh", "-c", "while :; do :; done" }, {});
    }
    vorn::testing::MessageRecorder window;
    size_t mark = b.capture.FramesWritten();
    MCIDEVICEID id = OpenAndPlay(file.path, window.GetSafeHwnd());
    vorn::testing::PumpUntil([&] { return window.Count(MM_MCINOTIFY) > 0; }, (b.dropoutSeconds + 10) * 1000);
    vorn::testing::PumpFor(500);
    Close(id);
    load.clear();
    std::vector<float> played = FromFirstSound(b.capture.Read(mark, frames + kSinkRate, 5000));
    size_t dropouts = 0, insertedFrames = 0, skippedFrames = 0, at = 0, expected = 0;
    auto frameAt = [](const std::vector<float>& v, size_t i) { return v.begin() + long(2 * i); };
    // Walk both: where they part, count one dropout, then find the file again further on in
    // what was played (silence put in) or what was played further on in the file (frames
    // left out).
    while (expected < frames && at < played.size() / 2) {
        if (played[2 * at] == file.deviceSamples[2 * expected] && played[2 * at + 1] == file.deviceSamples[2 * expected + 1]) {
            ++at;
            ++expected;
            continue;
        }
        ++dropouts;
        size_t probe = std::min<size_t>(64, frames - expected);
        auto inPlayed = std::search(frameAt(played, at), played.cend(), frameAt(file.deviceSamples, expected),
            frameAt(file.deviceSamples, expected + probe));
        if (inPlayed != played.cend()) {
            size_t next = size_t(inPlayed - played.cbegin()) / 2;
            insertedFrames += next - at;
            at = next;
            continue;
        }
        // Silence put in, then what follows it found further on in the file: an underrun
        // whose frames came too late to be played.
        size_t resume = at;
        while (resume < played.size() / 2 && played[2 * resume] == 0.0f && played[2 * resume + 1] == 0.0f)
            ++resume;
        insertedFrames += resume - at;
        at = resume;
        size_t probePlayed = std::min<size_t>(64, played.size() / 2 - at);
        auto inFile = std::search(frameAt(file.deviceSamples, expected), file.deviceSamples.cend(), frameAt(played, at),
            frameAt(played, at + probePlayed));
        if (probePlayed == 0 || inFile == file.deviceSamples.cend())
            break;
        size_t next = size_t(inFile - file.deviceSamples.cbegin()) / 2;
        skippedFrames += next - expected;
        expected = next;
    }
    std::printf("dropouts over %d s with %u busy loops on %u cores: %zu (%zu frames of silence put in, %zu left out), "
        "walked %zu of %zu frames\n", b.dropoutSeconds, cores, cores, dropouts, insertedFrames, skippedFrames, expected,
        frames);
}

struct Spread {
    std::vector<double> values;
    void Print(const char* what) const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        if (v.empty()) {
            std::printf("%s: no run completed\n", what);
            return;
        }
        std::printf("%s: median %.1f ms, min %.1f, max %.1f (%zu runs)\n", what, v[v.size() / 2], v.front(), v.back(),
            v.size());
    }
};

// Wall clock from the command to the recorder's first piece that answers it; the recorder
// hands the monitor on in pieces of up to about 40 ms, which these include.
void MeasureLatencies(Bench& b)
{
    WavFixture file = WriteNoiseWav(b.dir.Path("latency.wav"), kS16, 2, kSinkRate, 3 * kSinkRate, 99);
    vorn::testing::MessageRecorder window;
    Spread play, stop;
    for (int run = 0; run < 15; ++run) {
        vorn::testing::PumpFor(300 + 7 * run);
        MCIDEVICEID id = 0;
        double toSound = MsUntilWritten(b.capture.Path(), [&] { id = OpenAndPlay(file.path, window.GetSafeHwnd()); }, true);
        vorn::testing::PumpFor(400 + 3 * run);
        double toSilence = MsUntilWritten(b.capture.Path(), [&] { Close(id); }, false);
        if (id == 0 || toSound < 0 || toSilence < 0)
            continue;
        play.values.push_back(toSound);
        stop.values.push_back(toSilence);
    }
    play.Print("PLAY to first sound at the sink, from silence");
    stop.Print("STOP to silence at the sink, while playing");
}

// A 44.1 kHz file then a 48 kHz one, the second opened on the first's notice: the frames
// between the first's converted end and the second's first frame.
void MeasureJoin(Bench& b)
{
    const size_t first = 44100 / 2, second = kSinkRate / 2;
    std::string a = b.dir.Path("join-a.wav");
    WriteNoiseWav(a, kS16, 2, 44100, first, 31);
    WavFixture c = WriteNoiseWav(b.dir.Path("join-b.wav"), kS16, 2, kSinkRate, second, 32);
    vorn::testing::MessageRecorder window;
    size_t mark = b.capture.FramesWritten();
    MCIDEVICEID id = OpenAndPlay(a, window.GetSafeHwnd());
    vorn::testing::PumpUntil([&] { return window.Count(MM_MCINOTIFY) == 1; }, 5000);
    Close(id);
    id = OpenAndPlay(c.path, window.GetSafeHwnd());
    vorn::testing::PumpUntil([&] { return window.Count(MM_MCINOTIFY) == 2; }, 5000);
    Close(id);
    vorn::testing::PumpFor(300);
    std::vector<float> played = FromFirstSound(b.capture.Read(mark, 2 * kSinkRate, 3000));
    std::vector<long> starts = FindPieces(played, { c.deviceSamples });
    long converted = long(first * kSinkRate / 44100);
    if (starts[0] < 0)
        std::printf("gap at a 44.1 -> 48 kHz join: the 48 kHz file was not found whole\n");
    else
        std::printf("gap at a 44.1 -> 48 kHz join: %ld frames (the 48 kHz file bit for bit)\n", starts[0] - converted);
}

double ServerCpu(Bench& b)
{
    return vorn::test::ProcCpuSeconds(b.server.Pid());
}

// CPU over seconds, of this process (the player) and of the server, per cent of one core.
void MeasureCpu(Bench& b)
{
    // The recorder and its keep-alive stream cost the server too: only the player's stream now.
    b.server.StopRecording();
    const int seconds = 10;
    std::string path = b.dir.Path("cpu.wav");
    WriteNoiseWav(path, kS16, 2, 44100, size_t(44100) * (seconds + 2), 5);
    vorn::bench::RunPlayerDlg("a title that swings.wav", [&](CPlayerDlg&, HWND) {
        vorn::testing::MessageRecorder window;
        MCIDEVICEID id = OpenAndPlay(path, window.GetSafeHwnd());
        vorn::testing::PumpFor(500);
        double player = ProcessCpuSeconds(), server = ServerCpu(b);
        std::vector<ThreadReading> threadsStart = ReadThreads(), serverStart = ReadThreads(b.server.Pid());
        auto wall = std::chrono::steady_clock::now();
        vorn::testing::PumpFor(seconds * 1000);
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        double playerPlaying = ProcessCpuSeconds() - player, serverPlaying = ServerCpu(b) - server;
        std::vector<ThreadReading> threadsPlaying = ReadThreads(), serverAfterPlaying = ReadThreads(b.server.Pid());
        Close(id);
        vorn::testing::PumpFor(1000);
        player = ProcessCpuSeconds();
        server = ServerCpu(b);
        std::vector<ThreadReading> threadsStopStart = ReadThreads(), serverStopStart = ReadThreads(b.server.Pid());
        wall = std::chrono::steady_clock::now();
        vorn::testing::PumpFor(seconds * 1000);
        double elapsedStopped = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        double playerStopped = ProcessCpuSeconds() - player, serverStopped = ServerCpu(b) - server;
        std::vector<ThreadReading> threadsStopped = ReadThreads(), serverAfterStopped = ReadThreads(b.server.Pid());
        std::printf("CPU while playing 44.1 kHz into the 48 kHz sink, banner swinging: player %.2f %% + server %.2f %% "
            "= %.2f %% of a core\n", 100 * playerPlaying / elapsed, 100 * serverPlaying / elapsed,
            100 * (playerPlaying + serverPlaying) / elapsed);
        PrintThreadShares(threadsStart, threadsPlaying, elapsed);
        PrintThreadShares(serverStart, serverAfterPlaying, elapsed);
        std::printf("CPU while stopped, banner swinging: player %.2f %% + server %.2f %% = %.2f %% of a core\n",
            100 * playerStopped / elapsedStopped, 100 * serverStopped / elapsedStopped,
            100 * (playerStopped + serverStopped) / elapsedStopped);
        PrintThreadShares(threadsStopStart, threadsStopped, elapsedStopped);
        PrintThreadShares(serverStopStart, serverAfterStopped, elapsedStopped);
    });
}

void RunAll()
{
    Bench& b = *g_bench;
    if (!WaitForRecording(b)) {
        std::printf("the sink's monitor is not recorded\n");
        return;
    }
    MeasureLatencies(b);
    MeasureJoin(b);
    // Before the dropout run, whose own copies of a minute of sound would count.
    std::printf("peak resident memory of the player process: %ld KiB\n", vorn::test::ProcStatusKb(getpid(), "VmHWM"));
    MeasureDropouts(b);
    MeasureCpu(b);
}

}

int main(int argc, char** argv)
{
    const char* output = argc > 1 ? argv[1] : "pulse";
    Bench bench;
    if (argc > 2)
        bench.dropoutSeconds = std::max(1, std::atoi(argv[2]));
    if (!vorn::test::PulseServer::Installed() || !bench.server.Start()) {
        std::printf("no private PulseAudio server could be started\n");
        return 1;
    }
    bench.server.UseForThisProcess();
    setenv("VORN_AUDIO", std::strcmp(output, "sdl") == 0 ? "sdl" : "pulse", 1);
    if (!bench.server.StartRecording(bench.capture.Path())) {
        std::printf("the sink's monitor cannot be recorded\n");
        return 1;
    }
    std::printf("output: %s, into a private PulseAudio null sink at %d Hz\n", output, kSinkRate);
    g_bench = &bench;
    int argcQt = 1;
    return vorn::bench::RunAsApplication(argcQt, argv, RunAll);
}
