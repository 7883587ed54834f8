/*
 * Measures whether the queue passes from file to file without a gap. Each run plays two short
 * noise files with auto-play on, long enough to wrap round to the first, then closes the program
 * and compares the capture with the samples that were written. One comparison feeds all three
 * figures.
 */
#include <sndfile.h>

#include <chrono>
#include <thread>

#include "measures.h"
#include "tests/support/sound/output_check.h"
#include "tests/support/sound/wav_fixture.h"

namespace vorn::bench {

namespace {

// Half a second a file: the two last 1000 ms, and the wait of 2 * 1000 * 22050 / 44100 + 1000 =
// 2000 ms leaves another second for the wrap.
constexpr size_t kFileFrames = 44100 / 2;

}

std::vector<Figure> MeasureGap(Bench& bench)
{
    Figure samples = MakeFigure("gap between two files of the queue", "silence between the last sample of one and the first of the next, SDL disk driver",
        "samples", "0 samples", [](double m) { return m == 0; }, 0);
    Figure ms = MakeFigure("gap between two files of the queue", "the same, in time", "ms", "0 ms", [](double m) { return m == 0; }, 2);
    Figure exact = MakeFigure("output bit for bit the files' samples", "1 when every sounding frame is the next of the queue",
        "", "bit-exact", [](double m) { return m == 1; }, 0);

    for (int run = 0; run < bench.runs; run++) {
        RunDir dir;
        std::vector<std::vector<float>> files;
        std::vector<std::string> paths;
        for (int i = 0; i < 2; i++) {
            std::string path = dir.File(std::string(1, char('a' + i)) + ".wav");
            // Each file has its own seed, 1 and 2 in the first run, 3 and 4 in the second, so that
            // no two are made from the same one.
            files.push_back(vorn::test::WriteNoiseWav(path, { "S16", SF_FORMAT_PCM_16 }, 2, 44100, kFileFrames, uint32_t(run * 2 + i + 1)).deviceSamples);
            paths.push_back(path);
        }
        auto vorn = StartVorn(bench, dir, SettingsFor(paths, true));
        if (!vorn)
            break;
        // Both files and the wrap to the first: two joins.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * 1000 * kFileFrames / 44100 + 1000));
        CloseVorn(*vorn);
        vorn::test::OutputCheck check = vorn::test::CheckOutput(OutputOf(dir), files);
        // A run that fell short adds to none of the three figures, which keeps their values in
        // step.
        if (check.filesPlayed < 2) {
            samples.note = "the queue did not reach its wrap-around";
            continue;
        }
        // The worst join stands for the run; a gap of 441 frames would show as 10 ms.
        samples.values.push_back(double(check.largestGapFrames));
        ms.values.push_back(double(check.largestGapFrames) * 1000.0 / 44100);
        exact.values.push_back(check.exact ? 1 : 0);
        if (!check.exact)
            exact.note = check.problem;
    }
    return { samples, ms, exact };
}

}
