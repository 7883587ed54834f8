// Playback figures on a private sound server's null sink, recorded bit for bit at its monitor:
//   bench_pulse_playback [pulse|sdl] [seconds of the dropout run, 60 by default]
//                        [pulseaudio|pipewire] [PipeWire's quantum, the graph's own by default]
// pulse is the native output (libpulse); sdl is SDL2's pulseaudio driver into the same
// sink, for comparison. Prints dropouts while every core is kept busy, PLAY to first
// sound and STOP to silence at the sink, the gap at a 44.1 -> 48 kHz join, frames lost at
// 50 joins with two busy loops per core and the end notice's lead over the audible end,
// CPU of the player and of the server while playing (banner swinging) and while stopped,
// and peak memory. The sink runs at 48 kHz.
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio_backend.h"
#include "banner_host.h"
#include "tests/support/process/busy_load.h"
#include "tests/support/sound/disk_capture.h"
#include "driver.h"
#include "tests/support/sound/dropout_walk.h"
#include "tests/support/sound/notice_log.h"
#include "playback_probes.h"
#include "tests/support/process/child_process.h"
#include "tests/support/process/proc_readings.h"
#include "tests/support/sound/wav_fixture.h"
#include "tests/support/sound_servers/sound_server.h"

namespace {

using namespace vorn::bench;
using namespace vorn::test;

constexpr int kSinkRate = 48000;
const WavFormat kS16 { "S16", SF_FORMAT_PCM_16 };

struct Bench {
    TempDir dir;
    std::unique_ptr<SoundServer> owned;
    CaptureFile capture { dir.Path("monitor.raw") };
    int dropoutSeconds { 60 };
    SoundServer& server() { return *owned; }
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
    unsigned cores = vorn::test::UsableCores();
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
    Dropouts d = WalkDropouts(played, file.deviceSamples);
    std::printf("dropouts over %d s with %u busy loops on %u cores: %zu (%zu frames of silence put in, %zu left out), "
        "walked %zu of %zu frames\n", b.dropoutSeconds, cores, cores, d.count, d.framesPutIn, d.framesLeftOut, d.walked,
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

// A 1 s file played 51 times, each next play sent from the notice of the one before, with
// two busy loops per core: the frames lost at the joins, and how long before the audible
// end each notice came (measured against the recorder's file, whose 5 ms fragments it
// includes: an upper bound).
void MeasureJoinsUnderLoad(Bench& b)
{
    constexpr size_t kJoins = 50;
    WavFixture file = WriteNoiseWav(b.dir.Path("loaded.wav"), kS16, 2, kSinkRate, kSinkRate, 41);
    std::vector<float> expected;
    for (size_t i = 0; i <= kJoins; ++i)
        expected.insert(expected.end(), file.deviceSamples.begin(), file.deviceSamples.end());
    std::vector<size_t> writtenAtNotice;
    std::mutex lock;
    std::condition_variable noticed;
    size_t mark = b.capture.FramesWritten();
    unsigned threads = 0;
    {
        BusyLoad load(2, 64);
        threads = load.Threads();
        vorn::audio::SoundId id = 0;
        for (size_t i = 0; i <= kJoins; ++i) {
            if (i > 0)
                vorn::audio::CloseSound(id);
            if (vorn::audio::OpenSound(file.path.c_str(), &id) != vorn::audio::Status::Ok)
                break;
            vorn::audio::PlaySound(id, [&](vorn::audio::End) {
                std::lock_guard guard(lock);
                writtenAtNotice.push_back(b.capture.FramesWritten());
                noticed.notify_all();
            });
            std::unique_lock wait(lock);
            if (!noticed.wait_for(wait, std::chrono::seconds(5), [&] { return writtenAtNotice.size() > i; }))
                break;
        }
        vorn::audio::CloseSound(id);
    }
    std::vector<float> recorded = b.capture.Read(mark, expected.size() / 2 + kSinkRate, 5000);
    size_t first = 0;
    while (2 * first + 1 < recorded.size() && recorded[2 * first] == 0.0f && recorded[2 * first + 1] == 0.0f)
        ++first;
    Dropouts d = WalkDropouts(std::vector<float>(recorded.begin() + long(2 * first), recorded.end()), expected);
    Spread lead;
    for (size_t i = 0; i < writtenAtNotice.size(); ++i) {
        double end = double(mark + first + (i + 1) * size_t(kSinkRate));
        lead.values.push_back((end - double(writtenAtNotice[i])) * 1000 / kSinkRate);
    }
    std::printf("%zu joins with %u busy loops: %.1f frames lost per join (%zu in all), %zu frames of silence put in "
        "at %zu dropouts\n", kJoins, threads, double(d.framesLeftOut) / kJoins, d.framesLeftOut, d.framesPutIn, d.count);
    for (size_t at : d.at)
        std::printf("    a dropout %zu frames into file %zu\n", at % size_t(kSinkRate), at / size_t(kSinkRate) + 1);
    lead.Print("end notice before the audible end, under that load (recorder's lag included)");
}

// The same notice lead on a quiet machine.
void MeasureQuietLead(Bench& b)
{
    WavFixture file = WriteNoiseWav(b.dir.Path("quiet.wav"), kS16, 2, kSinkRate, kSinkRate / 2, 42);
    Spread lead;
    for (int run = 0; run < 10; ++run) {
        size_t mark = b.capture.FramesWritten(), atNotice = 0;
        NoticeLog log;
        vorn::audio::SoundId id = 0;
        if (vorn::audio::OpenSound(file.path.c_str(), &id) != vorn::audio::Status::Ok)
            return;
        vorn::audio::EndNotice notice = log.Notice();
        vorn::audio::PlaySound(id, [&](vorn::audio::End end) {
            atNotice = b.capture.FramesWritten();
            notice(end);
        });
        bool ended = log.WaitForCount(1);
        vorn::audio::CloseSound(id);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        std::vector<float> recorded = b.capture.Read(mark, size_t(kSinkRate), 3000);
        std::vector<long> starts = FindPieces(recorded, { file.deviceSamples });
        if (ended && starts[0] >= 0)
            lead.values.push_back((double(mark) + double(starts[0]) + kSinkRate / 2 - double(atNotice)) * 1000 / kSinkRate);
    }
    lead.Print("end notice before the audible end, quiet (recorder's lag included)");
}

double ServerCpu(Bench& b)
{
    return vorn::test::ProcCpuSeconds(b.server().Pid());
}

// CPU over seconds, of this process (the player) and of the server, per cent of one core.
void MeasureCpu(Bench& b)
{
    // The recorder and its keep-alive stream cost the server too: only the player's stream now.
    b.server().StopRecording();
    const int seconds = 10;
    std::string path = b.dir.Path("cpu.wav");
    WriteNoiseWav(path, kS16, 2, 44100, size_t(44100) * (seconds + 2), 5);
    vorn::bench::RunPlayerDlg("a title that swings.wav", [&](CPlayerDlg&, HWND) {
        vorn::testing::MessageRecorder window;
        MCIDEVICEID id = OpenAndPlay(path, window.GetSafeHwnd());
        vorn::testing::PumpFor(500);
        double player = ProcessCpuSeconds(), server = ServerCpu(b);
        std::vector<ThreadReading> threadsStart = vorn::test::ProcThreads(getpid()), serverStart = vorn::test::ProcThreads(b.server().Pid());
        auto wall = std::chrono::steady_clock::now();
        vorn::testing::PumpFor(seconds * 1000);
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        double playerPlaying = ProcessCpuSeconds() - player, serverPlaying = ServerCpu(b) - server;
        std::vector<ThreadReading> threadsPlaying = vorn::test::ProcThreads(getpid()), serverAfterPlaying = vorn::test::ProcThreads(b.server().Pid());
        Close(id);
        vorn::testing::PumpFor(1000);
        player = ProcessCpuSeconds();
        server = ServerCpu(b);
        std::vector<ThreadReading> threadsStopStart = vorn::test::ProcThreads(getpid()), serverStopStart = vorn::test::ProcThreads(b.server().Pid());
        wall = std::chrono::steady_clock::now();
        vorn::testing::PumpFor(seconds * 1000);
        double elapsedStopped = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        double playerStopped = ProcessCpuSeconds() - player, serverStopped = ServerCpu(b) - server;
        std::vector<ThreadReading> threadsStopped = vorn::test::ProcThreads(getpid()), serverAfterStopped = vorn::test::ProcThreads(b.server().Pid());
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
    MeasureQuietLead(b);
    MeasureJoinsUnderLoad(b);
    MeasureCpu(b);
}

}

int main(int argc, char** argv)
{
    const char* output = argc > 1 ? argv[1] : "pulse";
    Bench bench;
    if (argc > 2)
        bench.dropoutSeconds = std::max(1, std::atoi(argv[2]));
    ServerKind kind = argc > 3 && std::strcmp(argv[3], "pipewire") == 0 ? ServerKind::PipeWire : ServerKind::PulseAudio;
    int quantum = argc > 4 ? std::atoi(argv[4]) : 0;
    bench.owned = SoundServer::Make(kind, bench.dir.Path(""), kSinkRate);
    if (std::string why = SoundServer::WhyNotInstalled(kind); !why.empty()) {
        std::printf("%s\n", why.c_str());
        return 1;
    }
    if (!bench.server().Start()) {
        std::printf("no private %s server could be started\n", ServerName(kind));
        return 1;
    }
    if (quantum > 0 && !bench.server().ForceQuantum(quantum)) {
        std::printf("the quantum of %d frames was not taken\n", quantum);
        return 1;
    }
    bench.server().UseForThisProcess();
    setenv("VORN_AUDIO", std::strcmp(output, "sdl") == 0 ? "sdl" : "pulse", 1);
    // Short fragments: the notice's lead is read off what the recorder has written.
    if (!bench.server().StartRecording(bench.capture.Path(), 5)) {
        std::printf("the sink's monitor cannot be recorded\n");
        return 1;
    }
    std::printf("output: %s, into a private %s null sink at %d Hz, quantum %s\n", output, ServerName(kind), kSinkRate,
        quantum > 0 ? std::to_string(quantum).c_str() : "the graph's own");
    g_bench = &bench;
    int argcQt = 1;
    return vorn::bench::RunAsApplication(argcQt, argv, RunAll);
}
