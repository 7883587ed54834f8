// The built program as a person runs it: started in a folder whose "vrn.x" asks for
// auto-play of two of its three tones, heard through SDL's disk driver, and closed with
// the window manager's close request.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/desktop/x_session.h"
#include "tests/support/files/settings_text.h"
#include "tests/support/files/temp_folder.h"
#include "tests/support/process/child_process.h"
#include "tests/support/process/wait_for.h"
#include "tests/support/sound/tone_track.h"
#include "tests/support/sound/wav_writer.h"

namespace {

constexpr int kWaitMs = 30000;
constexpr int kToneMs = 400;
// a.wav, b.wav and c.wav, each at its own pitch.
const std::vector<double> kToneHz = { 440.0, 660.0, 880.0 };

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}

TEST(EndToEnd, AutoPlayLoopsTheSelectedTonesInListOrderAndTheCloseRewritesTheSettings)
{
    if (!vorn::test::XSession::Installed())
        GTEST_SKIP() << "Xvfb or openbox is not installed";

    vorn::test::TempFolder dir { "vorn-e2e" };
    const char* names[] = { "a.wav", "b.wav", "c.wav" };
    for (size_t i = 0; i < 3; ++i)
        vorn::test::WriteToneWav(dir.File(names[i]), kToneHz[i], kToneMs, vorn::test::CaptureRate());
    // The reader goes by line position alone; the rewrite puts the program's own headers
    // back, and keeps the options and the marks (random 2 acts as list order).
    std::string entries = "* " + dir.File("a.wav") + "\r\n  " + dir.File("b.wav") + "\r\n* " + dir.File("c.wav") + "\r\n";
    std::ofstream(dir.File("vrn.x"), std::ios::binary) << "start\r\n1\r\n\r\norder\r\n2\r\n\r\nwindow\r\n0\r\n\r\nfiles\r\n" + entries;
    std::string rewritten = vorn::test::SettingsText("1", "2", "0",
        { { dir.File("a.wav"), true }, { dir.File("b.wav"), false }, { dir.File("c.wav"), true } });
    std::filesystem::create_directory(dir.File("runtime"));
    std::filesystem::permissions(dir.File("runtime"), std::filesystem::perms::owner_all);

    vorn::test::XSession x;
    ASSERT_TRUE(x.Ok()) << x.Error();
    vorn::test::ChildProcess vorn;
    vorn::test::ChildProcess::Options options;
    options.workDir = dir.File("");
    options.quiet = false;
    options.env = { { "DISPLAY", x.Display() }, { "QT_QPA_PLATFORM", "xcb" }, { "SDL_AUDIODRIVER", "disk" },
        { "SDL_DISKAUDIOFILE", dir.File("out.raw") }, { "XDG_RUNTIME_DIR", dir.File("runtime") },
        { "LSAN_OPTIONS", "suppressions=" LEAK_SUPPRESSIONS ":print_suppressions=0" } };
    ASSERT_TRUE(vorn.Start({ VORN_EXE }, options)) << VORN_EXE << ": " << std::strerror(errno);

    unsigned long window = x.FindClient("Vorn", kWaitMs);
    ASSERT_NE(window, 0u) << "no window titled Vorn";
    // Six tones' worth: the pair has then come round three times.
    const size_t toneFrames = size_t(vorn::test::CaptureRate()) * kToneMs / 1000;
    ASSERT_TRUE(vorn::test::WaitFor([&] { return vorn::test::CaptureFrames(dir.File("out.raw")) >= 6 * toneFrames || !vorn.Running(); }, kWaitMs, 20));
    ASSERT_TRUE(vorn.Running());

    x.RequestClose(window);
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs)) << "still running after the close request";
    EXPECT_EQ(vorn.ExitCode(), 0);

    // The selected tones in list order, a.wav again after c.wav, b.wav never; every one
    // whole but the last, which the close cut.
    const size_t block = toneFrames / 40;
    std::vector<vorn::test::ToneRun> runs = vorn::test::Sounding(vorn::test::TrackTones(vorn::test::ReadCaptureChannel(dir.File("out.raw")), kToneHz, block));
    ASSERT_GE(runs.size(), 5u);
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].tone, i % 2 == 0 ? 0 : 2) << "tone " << i;
        if (i + 1 < runs.size()) {
            EXPECT_NEAR(double(runs[i].frames), double(toneFrames), double(block)) << "tone " << i;
        }
    }

    EXPECT_EQ(ReadBytes(dir.File("vrn.x")), rewritten);
    struct stat st {};
    ASSERT_EQ(stat(dir.File("vrn.x").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u) << "left read-only";
}
