// The built program playing for a long while: 200 short files, all selected, playing and
// wrapping through SDL's disk driver. Its resident memory and open descriptors stay flat,
// what comes out is the files' samples one after the other with no gap, and the close
// leaks nothing (LeakSanitizer, in the sanitizer build).
//
// 45 s of it in the plain build: the first wrap through the 200 files (about 35 s) and
// ten seconds after it, memory measured from the 11th second on; in the sanitizer build
// 40 s, the first wrap and the close: there the leak check at the close is what it is
// for, and memory is not measured (the quarantine). The long form, ten minutes (ctest
// would time it out; run the binary itself):
//     VORN_SOAK_SECONDS=600 VORN_BUILD_DIR=build build/tests/soak/soak_test
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/mainwnd/PlayerDlgProbe.h"
#include "tests/support/desktop/x_session.h"
#include "tests/support/files/settings_text.h"
#include "tests/support/process/vorn_process.h"
#include "tests/support/sound/output_check.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using namespace vorn::test;

constexpr int kFiles = 200;
constexpr int kWaitMs = 60000;

bool IsSanitizerBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

int SoakSeconds()
{
    const char* given = std::getenv("VORN_SOAK_SECONDS");
    int seconds = given ? std::atoi(given) : 0;
    return seconds > 0 ? seconds : IsSanitizerBuild() ? 40 : 45;
}

// Readings of the running program, one a second.
struct Sample {
    long residentKb;
    int descriptors;
};

// The most a reading rises above what it was once the program had settled.
template <typename Value>
Value RiseAfter(const std::vector<Sample>& samples, size_t settled, Value Sample::*field)
{
    Value base = samples[settled].*field;
    Value top = base;
    for (size_t i = settled; i < samples.size(); i++)
        top = std::max(top, samples[i].*field);
    return top - base;
}

TEST(Soak, PlaysAndWrapsWithFlatMemoryNoGapAndNoLeak)
{
    if (!vorn::test::XSession::Installed())
        GTEST_SKIP() << "Xvfb or openbox is not installed";
    vorn::test::XSession session;
    ASSERT_TRUE(session.Ok()) << session.Error();

    WorkDir wd("soak");
    chmod(wd.Path().c_str(), 0755);
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> length(44100 / 20, 44100 * 3 / 10);
    std::vector<std::vector<float>> files;
    std::vector<vorn::test::SettingsEntry> entries;
    for (int i = 0; i < kFiles; i++) {
        char name[16];
        std::snprintf(name, sizeof(name), "s%03d.wav", i);
        vorn::test::WavFixture file = vorn::test::WriteNoiseWav(wd.File(name), { "S16", SF_FORMAT_PCM_16 }, 2, 44100,
            length(random), uint32_t(i + 1));
        files.push_back(std::move(file.deviceSamples));
        entries.push_back({ wd.File(name), true });
    }
    wd.Write("vrn.x", vorn::test::SettingsText("1", "0", "0", entries));

    std::string output = wd.File("output.raw");
    RunOptions options;
    options.workDir = wd.Path();
    options.env = { "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output,
        IsSanitizerBuild() ? "ASAN_OPTIONS=detect_leaks=1" : "ASAN_OPTIONS=detect_leaks=0",
        "LSAN_OPTIONS=suppressions=" SOAK_LEAK_SUPPRESSIONS ":print_suppressions=0" };
    options.outputFile = wd.File("program.log");
    VornProcess program(session, options);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow(kWaitMs)) << wd.Read("program.log");

    const int seconds = SoakSeconds();
    std::vector<Sample> samples;
    auto next = std::chrono::steady_clock::now();
    for (int s = 0; s <= seconds && !program.HasExited(); s++) {
        samples.push_back({ program.ResidentKb(), program.OpenDescriptors() });
        next += std::chrono::seconds(1);
        std::this_thread::sleep_until(next);
    }
    long peakKb = program.PeakResidentKb();
    int code = -1;
    if (program.HasExited()) {
        program.WaitForExit(0, &code);
        FAIL() << "the program ended after " << samples.size() << " s with status " << code << " (128 + a signal): "
               << wd.Read("program.log");
    }
    ASSERT_TRUE(program.RequestClose());
    ASSERT_TRUE(program.WaitForExit(kWaitMs, &code));
    EXPECT_EQ(code, 0) << wd.Read("program.log");

    // Settled after a quarter of the run, or half a minute into it.
    vorn::test::OutputCheck check = vorn::test::CheckOutput(output, files);
    size_t settled = std::min(samples.size() / 4, size_t(30));
    long memoryRise = RiseAfter(samples, settled, &Sample::residentKb);
    int descriptorRise = RiseAfter(samples, settled, &Sample::descriptors);
    std::printf("soak: %d s, %zu files played (%.1f wraps), largest gap %zu frames, output %s; "
                "resident %ld kB at %zu s, rise after it %ld kB, peak %ld kB; descriptors %d, rise %d\n",
        seconds, check.filesPlayed, double(check.filesPlayed) / kFiles, check.largestGapFrames,
        check.exact ? "bit-exact" : "NOT the files' samples", samples[settled].residentKb, settled, memoryRise, peakKb,
        samples[settled].descriptors, descriptorRise);

    EXPECT_GE(check.filesPlayed, size_t(seconds) * 5) << "far fewer files played than the time allows";
    EXPECT_TRUE(check.exact) << check.problem;
    EXPECT_EQ(check.largestGapFrames, 0u);
    // The sanitizer's allocator holds freed blocks back (its quarantine), so there only
    // the leak check at the close says whether memory is kept.
    if (!IsSanitizerBuild()) {
        EXPECT_LE(memoryRise, 1024) << "resident memory grew while playing";
    }
    EXPECT_LE(descriptorRise, 1) << "descriptors grew while playing";
}

}
