// The built program on the null desktop: it starts with no display at all, runs its
// window, and a signal (SIGTERM, SIGHUP, SIGINT) closes it as the end of the session
// does, saving its settings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/files/settings_text.h"
#include "tests/support/files/temp_folder.h"
#include "tests/support/process/child_process.h"
#include "tests/support/process/vorn_process.h"
#include "tests/support/process/wait_for.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the process has its own handler for sig: the program is up to the point where
// a signal closes its window instead of killing it.
bool CatchesSignal(pid_t pid, int sig)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(NullProgram, ASignalClosesTheWindowAndSavesTheSettings)
{
    for (int sig : { SIGTERM, SIGHUP, SIGINT }) {
        SCOPED_TRACE(sig);
        vorn::test::TempFolder dir("vorn-null-program");
        const std::string wav = dir.File("a.wav");
        vorn::test::WriteSineWav(wav, 2, 44100, 4410, 440.0);
        const std::string settings = vorn::test::SettingsText("0", "1", "0", { { wav, true } });
        vorn::test::WriteTextFile(dir.File("vrn.x"), settings);
        const ino_t before = InodeOf(dir.File("vrn.x"));

        vorn::test::ChildProcess program;
        vorn::test::ChildProcess::Options options;
        options.workDir = dir.Path();
        options.env = { { "VORN_DESKTOP", "null" }, { "SDL_AUDIODRIVER", "dummy" }, { "DISPLAY", "" },
            { "WAYLAND_DISPLAY", "" }, { "XDG_RUNTIME_DIR", dir.Path() } };
        ASSERT_TRUE(program.Start({ vorn::test::VornProcess::ProgramPath() }, options));
        ASSERT_TRUE(vorn::test::WaitFor([&] { return CatchesSignal(program.Pid(), sig) || !program.Running(); }, 20000));
        ASSERT_TRUE(program.Running()) << "ended by itself with " << program.ExitCode();

        EXPECT_EQ(InodeOf(dir.File("vrn.x")), before) << "saved before it was asked to close";
        ASSERT_EQ(kill(program.Pid(), sig), 0);
        ASSERT_TRUE(program.WaitForExit(20000));
        EXPECT_EQ(program.ExitCode(), 0);
        // Saved anew (a save writes a new file in the old one's place), as it was read.
        EXPECT_NE(InodeOf(dir.File("vrn.x")), before);
        EXPECT_EQ(ReadFile(dir.File("vrn.x")), settings);
    }
}

}
