// Playback figures of the media-control layer, printed by one command:
//   bench_audio_playback
// Sound goes through SDL's disk driver, which keeps real time and records every sample,
// at the device's format (44.1 kHz stereo float); runs for about half a minute and needs
// 200 MB in the temporary directory.
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "banner_host.h"
#include "tests/support/sound/disk_capture.h"
#include "driver.h"
#include "playback_probes.h"
#include "tests/support/sound/queue_window.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using namespace vorn::bench;
using namespace vorn::test;

constexpr int kRate = 44100;
const WavFormat kS16 { "S16", SF_FORMAT_PCM_16 };

// Ten files played as the main window plays them; the samples between one file's last
// frame and the next one's first.
void MeasureGaps(const TempDir& dir)
{
    std::vector<std::string> paths;
    std::vector<std::vector<float>> pieces;
    size_t total = 0;
    for (int i = 0; i < 10; ++i) {
        size_t frames = i % 3 == 0 ? 300 : kRate / 2 + 37 * i;  // some shorter than a device period
        WavFixture file = WriteNoiseWav(dir.Path("gap" + std::to_string(i) + ".wav"), kS16, 1 + i % 2, kRate, frames, 10 + i);
        paths.push_back(file.path);
        pieces.push_back(file.deviceSamples);
        total += frames;
    }
    DiskCapture& capture = DiskCapture::Instance();
    QueueWindow window(paths);
    size_t mark = capture.FramesWritten();
    if (!window.Start() || !vorn::testing::PumpUntil([&] { return window.Done(); }, 30000)) {
        std::printf("gap between files: the queue did not play through (error %u)\n", window.m_lastError);
        return;
    }
    std::vector<float> played = FromFirstSound(capture.Read(mark, total + kRate / 2));
    std::vector<long> starts = FindPieces(played, pieces);
    long worst = 0;
    bool whole = starts[0] == 0;
    for (size_t i = 1; i < starts.size(); ++i) {
        if (starts[i] < 0 || starts[i - 1] < 0) {
            whole = false;
            continue;
        }
        long gap = starts[i] - (starts[i - 1] + long(pieces[i - 1].size() / 2));
        worst = std::max(worst, gap);
        whole = whole && gap == 0;
    }
    std::printf("gap between files (10 files, next opened on each notification): worst %ld samples; "
        "output %s the files back to back, bit for bit\n", worst, whole ? "is" : "is NOT");
}

struct Spread {
    std::vector<double> values;
    void Print(const char* what) const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        if (v.empty())
            return;
        std::printf("%s: median %.1f ms, min %.1f, max %.1f (%zu runs)\n", what, v[v.size() / 2], v.front(),
            v.back(), v.size());
    }
};

// A queue of files of a few frames each, one after the other as the main window plays
// them, for some seconds: the whole process's share of a core, each thread's, and how
// many files a second went through (each with its notice).
void MeasureShortFileQueue(const TempDir& dir, size_t frames)
{
    const int seconds = 3;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i)
        files.push_back(WriteNoiseWav(dir.Path("short" + std::to_string(frames) + "-" + std::to_string(i) + ".wav"),
            kS16, 2, kRate, frames, 20 + i).path);
    std::vector<std::string> paths;
    for (int i = 0; i < 3'000'000; ++i)
        paths.push_back(files[size_t(i) % files.size()]);
    QueueWindow window(paths);
    std::vector<ThreadReading> threadsBefore = vorn::test::ProcThreads(getpid());
    double cpuBefore = ProcessCpuSeconds();
    auto wallBefore = std::chrono::steady_clock::now();
    if (!window.Start()) {
        std::printf("queue of %zu-frame files: the first did not play (error %u)\n", frames, window.m_lastError);
        return;
    }
    vorn::testing::PumpFor(seconds * 1000);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    double cpu = ProcessCpuSeconds() - cpuBefore;
    std::vector<ThreadReading> threadsAfter = vorn::test::ProcThreads(getpid());
    int notices = window.Count(MM_MCINOTIFY);
    window.Stop();
    vorn::testing::PumpFor(200);
    std::printf("queue of %zu-frame files: %.0f%% of one core, %.0f files (notices) a second, their sound %.1f%% "
        "of the time; the window %s\n", frames, 100 * cpu / wall, notices / wall,
        100.0 * double(notices) * double(frames) / kRate / wall, window.m_lastError ? "saw an error" : "answered");
    PrintThreadShares(threadsBefore, threadsAfter, wall);
}

// Wall-clock time from a command to the moment the driver wrote the buffer that answers
// it: from silence, MCI_PLAY to the first sample; while playing, MCI_CLOSE to silence.
// Real hardware adds its own buffer to both.
void MeasureLatencies(const TempDir& dir)
{
    WavFixture file = WriteNoiseWav(dir.Path("latency.wav"), kS16, 2, kRate, 3 * kRate, 99);
    DiskCapture& capture = DiskCapture::Instance();
    vorn::testing::MessageRecorder window;
    Spread play, close;
    for (int run = 0; run < 20; ++run) {
        vorn::testing::PumpFor(100 + 7 * run);  // land at different points of the device period
        MCIDEVICEID id = 0;
        double toSound = MsUntilWritten(capture.Path(), [&] { id = OpenAndPlay(file.path, window.GetSafeHwnd()); }, true);
        vorn::testing::PumpFor(150 + 3 * run);
        double toSilence = MsUntilWritten(capture.Path(), [&] { Close(id); }, false);
        if (id == 0 || toSound < 0 || toSilence < 0)
            continue;
        play.values.push_back(toSound);
        close.values.push_back(toSilence);
    }
    play.Print("MCI_PLAY to first sample written, from silence");
    close.Print("MCI_CLOSE to silence written, while playing");
}

// CPU of the whole process (Qt loop, MCI, decoding, SDL's thread, the disk driver)
// over seconds of playing, per second of audio.
void MeasureCpu(const TempDir& dir, const char* what, int rate, int channels)
{
    const int seconds = 5;
    std::string path = dir.Path(std::string("cpu-") + what + ".wav");
    WriteNoiseWav(path, kS16, channels, rate, size_t(rate) * seconds, 5);
    vorn::testing::MessageRecorder window;
    double cpuBefore = ProcessCpuSeconds();
    auto wallBefore = std::chrono::steady_clock::now();
    MCIDEVICEID id = OpenAndPlay(path, window.GetSafeHwnd());
    vorn::testing::PumpFor(seconds * 1000 + 300);  // one loop, not a polling one; 300 ms for the queued tail
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    double cpu = ProcessCpuSeconds() - cpuBefore;
    Close(id);
    if (window.Count(MM_MCINOTIFY) != 1) {
        std::printf("CPU per second of audio, %s: the file did not play to its end\n", what);
        return;
    }
    std::printf("CPU per second of audio, %s: %.2f ms (%.3f%% of one core over %.1f s)\n", what,
        cpu * 1000 / wall, 100 * cpu / wall, wall);
}

// The same with the device open and nothing playing, as a baseline.
void MeasureIdleCpu()
{
    const double seconds = 3;
    double cpuBefore = ProcessCpuSeconds();
    vorn::testing::PumpFor(int(seconds * 1000));
    double cpu = ProcessCpuSeconds() - cpuBefore;
    std::printf("CPU per second with the device open and nothing playing: %.2f ms\n", cpu * 1000 / seconds);
}

// Resident memory while a file plays, sampled over a few seconds of it.
long PeakResidentWhilePlaying(const std::string& path)
{
    vorn::testing::MessageRecorder window;
    MCIDEVICEID id = OpenAndPlay(path, window.GetSafeHwnd());
    long peak = ResidentKiB();
    for (int i = 0; i < 60; ++i) {
        vorn::testing::PumpFor(50);
        peak = std::max(peak, ResidentKiB());
    }
    Close(id);
    return id ? peak : -1;
}

void MeasureMemory(const TempDir& dir)
{
    std::string small = dir.Path("2mb.wav"), large = dir.Path("200mb.wav");
    WriteLongWav(small, 2'000'000 / 4);
    WriteLongWav(large, 200'000'000 / 4);
    long before = ResidentKiB();
    long withSmall = PeakResidentWhilePlaying(small);
    long withLarge = PeakResidentWhilePlaying(large);
    std::printf("peak resident memory while playing: 2 MB file %ld KiB, 200 MB file %ld KiB "
        "(%+ld KiB; %ld KiB before either)\n", withSmall, withLarge, withLarge - withSmall, before);
}

void RunAll()
{
    TempDir dir;
    MeasureGaps(dir);
    MeasureLatencies(dir);
    MeasureCpu(dir, "16-bit stereo 44.1 kHz, copied", kRate, 2);
    MeasureCpu(dir, "16-bit mono 48 kHz, resampled", 48000, 1);
    MeasureIdleCpu();
    for (size_t frames : { 1, 10, 100 })
        MeasureShortFileQueue(dir, frames);
    MeasureMemory(dir);
}

}

int main(int argc, char** argv)
{
    DiskCapture::Instance();  // sets the disk driver up before anything opens the device
    return vorn::bench::RunAsApplication(argc, argv, RunAll);
}
