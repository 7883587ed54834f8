// The program's start-up loads no sound library: the sound side is a module of its own,
// loaded at the first PLAY. Checked on the built files (what the dynamic loader maps at
// exec) and on the running program (what /proc/<pid>/maps holds before and after a PLAY).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/desktop/x_session.h"
#include "tests/support/files/temp_folder.h"
#include "tests/support/process/proc_readings.h"
#include "tests/support/process/vorn_process.h"
#include "tests/support/process/wait_for.h"
#include "tests/support/sound/capture_frames.h"
#include "tests/support/sound/tone_track.h"
#include "tests/support/sound/wav_writer.h"

namespace {

constexpr int kWaitMs = 30000;
// The libraries the sound side links (libpulse's own libpulsecommon too) and the module.
const std::vector<std::string> kSoundFiles = { "libSDL2", "libsndfile", "libpulse", "libsoxr", "vorn_audio.so" };

// Of files (paths or ldd's lines), those naming a sound library or the module.
std::vector<std::string> SoundFilesIn(const std::vector<std::string>& files)
{
    std::vector<std::string> found;
    for (const std::string& file : files) {
        std::string name = std::filesystem::path(file.substr(0, file.find(' '))).filename().string();
        for (const std::string& sound : kSoundFiles) {
            if (name.rfind(sound, 0) == 0)
                found.push_back(name);
        }
    }
    return found;
}

// The libraries the dynamic loader maps for binary, one ldd line each, trimmed.
std::vector<std::string> LoadedAtExec(const std::string& binary)
{
    std::vector<std::string> lines;
    FILE* ldd = popen(("ldd '" + binary + "' 2>&1").c_str(), "r");
    char line[1024];
    while (ldd && std::fgets(line, sizeof line, ldd)) {
        std::string text(line);
        lines.push_back(text.substr(text.find_first_not_of(" \t")));
    }
    if (ldd)
        pclose(ldd);
    return lines;
}

bool Maps(pid_t pid, const std::string& prefix)
{
    for (const std::string& name : SoundFilesIn(vorn::test::ProcMappedFiles(pid))) {
        if (name.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

}

TEST(SoundAtFirstPlay, TheProgramLinksNoSoundLibraryAndTheModuleLinksThemAll)
{
    std::vector<std::string> program = LoadedAtExec(VORN_EXE);
    ASSERT_GT(program.size(), 5u) << "ldd lists nothing for " << VORN_EXE;
    EXPECT_EQ(SoundFilesIn(program), std::vector<std::string> {});
    std::vector<std::string> module = SoundFilesIn(LoadedAtExec(VORN_AUDIO_MODULE));
    for (const char* library : { "libSDL2", "libsndfile", "libpulse", "libsoxr" })
        EXPECT_NE(std::find_if(module.begin(), module.end(), [&](const std::string& name) { return name.rfind(library, 0) == 0; }), module.end())
            << VORN_AUDIO_MODULE << " does not link " << library;
}

TEST(SoundAtFirstPlay, TheWindowMapsWithoutTheSoundSideAndThePlayLoadsIt)
{
    if (!vorn::test::XSession::Installed())
        GTEST_SKIP() << "Xvfb or openbox is not installed";
    vorn::test::TempFolder dir { "vorn-sound-at-play" };
    vorn::test::WriteToneWav(dir.File("a.wav"), 440.0, 300, vorn::test::CaptureRate());
    std::filesystem::create_directory(dir.File("runtime"));
    std::filesystem::permissions(dir.File("runtime"), std::filesystem::perms::owner_all);
    vorn::test::XSession x;
    ASSERT_TRUE(x.Ok()) << x.Error();
    vorn::test::RunOptions options;
    options.program = VORN_EXE;
    options.workDir = dir.Path();
    options.env = { "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + dir.File("out.raw"), "XDG_RUNTIME_DIR=" + dir.File("runtime") };
    vorn::test::VornProcess vorn(x, options);
    ASSERT_TRUE(vorn.Start());
    ASSERT_NE(vorn.WaitForWindow(kWaitMs), 0u);
    std::vector<std::string> mapped = vorn::test::ProcMappedFiles(vorn.Pid());
    ASSERT_GT(mapped.size(), 10u) << "/proc/" << vorn.Pid() << "/maps lists too little to tell";
    EXPECT_EQ(SoundFilesIn(mapped), std::vector<std::string> {}) << "mapped before the first PLAY";

    // A second start in the same folder hands its file to the window, which plays it.
    vorn::test::RunOptions second = options;
    second.args = { dir.File("a.wav") };
    vorn::test::VornProcess handOff(x, second);
    ASSERT_TRUE(handOff.Start());
    ASSERT_TRUE(handOff.WaitForExit(kWaitMs));
    ASSERT_TRUE(vorn::test::WaitFor([&] { return vorn::test::CaptureFrames(dir.File("out.raw")) > 0; }, kWaitMs, 20))
        << "nothing played";
    for (const char* library : { "libSDL2", "libsndfile", "libpulse", "libsoxr", "vorn_audio.so" })
        EXPECT_TRUE(Maps(vorn.Pid(), library)) << library << " not mapped while playing";
    vorn.RequestClose();
    EXPECT_TRUE(vorn.WaitForExit(kWaitMs));
}
