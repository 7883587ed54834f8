/*
 * Starts the built program in a fresh process for each sample and reads its memory peak and CPU
 * clock from outside. Both measurements follow one path: prepare the figures, write noise to play,
 * start, wait, read the counters, close, add the values. The counters must be read before the
 * close, while the process still exists. A failed start ends the measurement and returns the rows
 * with what they hold so far.
 */
#include <sndfile.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "measures.h"
#include "tests/support/sound/wav_fixture.h"

namespace vorn::bench {

namespace {

constexpr int kCpuSeconds = 20;
// Keeps the work of starting up out of the CPU sample, which begins only after this wait.
constexpr int kSettleMs = 2000;
constexpr int kPlayMs = 5000;

double Mb(long kb)
{
    // 35840 kB gives exactly 35.0, which a limit of "under 35 MB" refuses.
    return double(kb) / 1024.0;
}

// Percent of one core that the program took over kCpuSeconds of wall clock.
double CpuPercent(vorn::test::VornProcess& vorn)
{
    double before = vorn.CpuSeconds();
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kCpuSeconds));
    // Divides by the time measured, not by kCpuSeconds, because a sleep can overrun. With 0.15 s
    // of CPU over 20 s the result is 0.75.
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * (vorn.CpuSeconds() - before) / wall;
}

}

std::vector<Figure> MeasureIdleAndPlaying(Bench& bench)
{
    auto under35 = [](double m) { return m < 35; };
    Figure idleMemory = MakeFigure("peak memory (RSS), idle", "VmHWM of the whole process, window open, nothing played", "MB",
        "under 35 MB", under35);
    Figure playingMemory = MakeFigure("peak memory (RSS), playing", "VmHWM after 20 s of playing", "MB", "under 35 MB", under35);
    Figure playingCpu = MakeFigure("CPU while playing, banner swinging", "% of one core over 20 s, the process's CPU clock; the disk driver writing to /dev/null", "%",
        "under 1 %", [](double m) { return m < 1; }, 2);
    Figure idleCpu = MakeFigure("CPU idle, window open, nothing playing", "% of one core over 20 s", "%", "at most 0.1 %",
        [](double m) { return m <= 0.1; }, 2);

    // Half the runs, rounded up: 5 gives 3. Each run takes two starts of at least 22 s.
    int runs = std::max(1, (bench.runs + 1) / 2);
    for (int run = 0; run < runs; run++) {
        // Each state needs its own process: a peak never falls, so playing first would hide the
        // idle one.
        for (bool playing : { false, true }) {
            RunDir dir;
            std::string path = dir.File("long.wav");
            // 30 s of sound outlast the 2 s of settling and the 20 s sample, so playing does not
            // end inside it.
            vorn::test::WriteNoiseWav(path, { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 44100 * (kCpuSeconds + 10), uint32_t(run + 1));
            auto vorn = StartVorn(bench, dir, SettingsFor({ path }, playing), kDiscardOutput);
            if (!vorn)
                return { idleMemory, playingMemory, playingCpu, idleCpu };
            std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
            double cpu = CpuPercent(*vorn);
            double peak = Mb(vorn->PeakResidentKb());
            CloseVorn(*vorn);
            (playing ? playingCpu : idleCpu).values.push_back(cpu);
            (playing ? playingMemory : idleMemory).values.push_back(peak);
        }
    }
    return { idleMemory, playingMemory, playingCpu, idleCpu };
}

std::vector<Figure> MeasureFileLength(Bench& bench)
{
    Figure small = MakeFigure("peak memory playing a 2 MB file", "VmHWM after 5 s of playing", "MB", "the same as for 200 MB",
        [](double) { return true; });
    Figure large = MakeFigure("peak memory playing a 200 MB file", "VmHWM after 5 s of playing", "MB", "the same as for 2 MB",
        [](double) { return true; });
    RunDir files;
    // Four bytes make a 16-bit stereo frame: 524288 frames, about 11.9 s, more than the 5 s
    // played. Both files are written once and shared by the runs.
    vorn::test::WriteLongNoiseWav(files.File("2mb.wav"), 2, 44100, (2u << 20) / 4, 1);
    vorn::test::WriteLongNoiseWav(files.File("200mb.wav"), 2, 44100, (200u << 20) / 4, 1);
    int runs = std::max(1, (bench.runs + 1) / 2);
    for (int run = 0; run < runs; run++) {
        for (Figure* figure : { &small, &large }) {
            RunDir dir;
            std::string path = files.File(figure == &small ? "2mb.wav" : "200mb.wav");
            auto vorn = StartVorn(bench, dir, SettingsFor({ path }, true), kDiscardOutput);
            if (!vorn)
                return { small, large };
            std::this_thread::sleep_for(std::chrono::milliseconds(kPlayMs));
            figure->values.push_back(Mb(vorn->PeakResidentKb()));
            CloseVorn(*vorn);
        }
    }
    // The same within a quarter of a megabyte: what a file's length could add is far more.
    if (!small.values.empty() && !large.values.empty()) {
        double difference = Median(large.values) - Median(small.values);
        // Ignores its argument, so both rows pass or fail together: medians of 20.2 and 20.3 pass,
        // 20.2 and 20.5 do not. The difference is captured by value because the figures outlive
        // this call.
        auto same = [difference](double) { return difference < 0.25 && difference > -0.25; };
        small.meets = large.meets = same;
        large.note = "difference of the medians " + std::to_string(difference).substr(0, 5) + " MB";
    }
    return { small, large };
}

}
