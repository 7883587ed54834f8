// One copy per settings folder on the null desktop, which has no window to look at: a
// second start hands its file to the running copy and ends, the running copy's save has
// the file, and once the last copy has ended its lock file and socket are gone. Without a
// folder of the user's own the second start is refused instead, and the user told so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <map>
#include <string>

#include "tests/support/files/file_contents.h"
#include "tests/support/files/settings_text.h"
#include "tests/support/files/temp_folder.h"
#include "tests/support/process/child_process.h"
#include "tests/support/process/vorn_process.h"
#include "tests/support/process/wait_for.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using vorn::test::ChildProcess;
using vorn::test::NamesIn;
using vorn::test::PlaylistSettings;
using vorn::test::ReadWholeFile;

constexpr int kWaitMs = 20000;

class ClaimProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : { "a.wav", "b.wav" })
            vorn::test::WriteSineWav(m_dir.File(name), 2, 44100, 4410, 440.0);
        vorn::test::WriteTextFile(m_dir.File("vrn.x"), PlaylistSettings({ { m_dir.File("a.wav"), true } }));
        mkdir(m_dir.File("runtime").c_str(), 0700);
    }

    // The program in the folder, its standard error to log.
    bool Start(ChildProcess& program, const std::vector<std::string>& files, const std::string& log) const
    {
        ChildProcess::Options options;
        options.workDir = m_dir.Path();
        options.env = m_env;
        std::vector<std::string> argv { "/bin/sh", "-c", "log=$1; shift; exec \"$@\" 2>\"$log\"", "sh",
            m_dir.File(log), vorn::test::VornProcess::ProgramPath() };
        argv.insert(argv.end(), files.begin(), files.end());
        return program.Start(argv, options);
    }

    // A start that ends by itself: its exit code, or -1.
    int RunToEnd(const std::vector<std::string>& files, const std::string& log) const
    {
        ChildProcess program;
        if (!Start(program, files, log) || !program.WaitForExit(kWaitMs))
            return -1;
        return program.ExitCode();
    }

    vorn::test::TempFolder m_dir { "vorn-claim-program" };
    std::map<std::string, std::string> m_env { { "VORN_DESKTOP", "null" }, { "SDL_AUDIODRIVER", "dummy" },
        { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" }, { "XDG_RUNTIME_DIR", m_dir.File("runtime") },
        { "HOME", m_dir.File("runtime") } };
};

TEST_F(ClaimProgramTest, ASecondStartHandsItsFileOverAndTheLastCopyLeavesNothingBehind)
{
    const std::string claims = m_dir.File("runtime/vorn-claim");
    ChildProcess first;
    ASSERT_TRUE(Start(first, {}, "first.log"));
    ASSERT_TRUE(vorn::test::WaitFor([&] { return NamesIn(claims).size() == 2 || !first.Running(); }, kWaitMs));
    ASSERT_TRUE(first.Running()) << ReadWholeFile(m_dir.File("first.log"));

    EXPECT_EQ(RunToEnd({ m_dir.File("b.wav") }, "second.log"), 0) << ReadWholeFile(m_dir.File("second.log"));
    // Answered only from the first copy's loop once nothing else is due there: by then it
    // has taken the file handed before, which the close must not overtake.
    EXPECT_EQ(RunToEnd({}, "third.log"), 0) << ReadWholeFile(m_dir.File("third.log"));
    ASSERT_TRUE(first.Running());

    ASSERT_EQ(kill(first.Pid(), SIGTERM), 0);
    ASSERT_TRUE(first.WaitForExit(kWaitMs));
    EXPECT_EQ(first.ExitCode(), 0) << ReadWholeFile(m_dir.File("first.log"));
    EXPECT_EQ(ReadWholeFile(m_dir.File("vrn.x")), PlaylistSettings({ { m_dir.File("a.wav"), false }, { m_dir.File("b.wav"), true } }));
    EXPECT_EQ(NamesIn(claims), std::vector<std::string> {}) << "the lock file or socket stayed";
}

TEST_F(ClaimProgramTest, WithoutAPrivateFolderASecondStartIsRefusedAndTheFirstSaysSoOnce)
{
    const std::string open = m_dir.File("open");
    mkdir(open.c_str(), 0777);
    chmod(open.c_str(), 0777);
    m_env["XDG_RUNTIME_DIR"] = open;
    m_env["HOME"] = open;
    ChildProcess first;
    ASSERT_TRUE(Start(first, {}, "first.log"));
    const std::string said = "Vorn が自分専用に使えるフォルダーがありません";
    ASSERT_TRUE(vorn::test::WaitFor([&] { return ReadWholeFile(m_dir.File("first.log")).find(said) != std::string::npos; }, kWaitMs));

    EXPECT_EQ(RunToEnd({ m_dir.File("b.wav") }, "second.log"), 1);
    EXPECT_NE(ReadWholeFile(m_dir.File("second.log")).find("このフォルダーではすでに Vorn が動いています"), std::string::npos)
        << ReadWholeFile(m_dir.File("second.log"));
    ASSERT_TRUE(first.Running());
    ASSERT_EQ(kill(first.Pid(), SIGTERM), 0);
    ASSERT_TRUE(first.WaitForExit(kWaitMs));
    EXPECT_EQ(first.ExitCode(), 0);
    std::string log = ReadWholeFile(m_dir.File("first.log"));
    EXPECT_EQ(log.find(said), log.rfind(said)) << "said more than once: " << log;
    EXPECT_EQ(ReadWholeFile(m_dir.File("vrn.x")), PlaylistSettings({ { m_dir.File("a.wav"), true } }));
    EXPECT_EQ(NamesIn(open), std::vector<std::string> {});
}

}
