// One copy per settings folder: a second start in the same folder (by any path to it)
// hands its files to the running copy, which takes them as a drop and plays them, and ends; copies in
// different folders run side by side.
#include "desktop_fixture.h"

#include <csignal>

namespace vorn::test::qt {
namespace {

class SingleInstanceTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WriteSettings({ { File("a.wav"), false }, { File("b.wav"), false } });
        vorn::test::WriteToneWav(File("d.wav"), 550, 100, vorn::test::CaptureRate());
    }

    // The playlist the copy saves when it is told to quit.
    std::string QuitAndReadSettings(vorn::test::ChildProcess& vorn)
    {
        s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
        EXPECT_TRUE(vorn.WaitForExit(kWaitMs));
        return ReadBytes(File("vrn.x"));
    }

    // xprop's line for the ICCCM state of the copy's window: "Normal" or "Iconic".
    static std::string WindowState(unsigned long window)
    {
        std::string command = "DISPLAY=" + s_x->Display() + " xprop -id " + std::to_string(window) + " WM_STATE 2>&1";
        std::string text;
        if (FILE* out = popen(command.c_str(), "r")) {
            char buffer[4096];
            while (size_t n = fread(buffer, 1, sizeof buffer, out))
                text.append(buffer, n);
            pclose(out);
        }
        return text;
    }
};

TEST_F(SingleInstanceTest, ASecondStartHandsOverTwoFilesAsADropAndEnds)
{
    vorn::test::ChildProcess first;
    ASSERT_TRUE(StartShown(first));
    vorn::test::ChildProcess second;
    ASSERT_TRUE(Start(second, m_dir, { "c.wav", File("d.wav") }));
    ASSERT_TRUE(second.WaitForExit(kWaitMs)) << "the second copy kept running";
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_TRUE(first.Running());
    // Sorted by name, as a drop leaves the playlist; the handed files alone are marked.
    EXPECT_EQ(QuitAndReadSettings(first), vorn::test::SettingsText("0", "0", "0",
        { { File("a.wav"), false }, { File("b.wav"), false }, { File("c.wav"), true }, { File("d.wav"), true } }));
}

// The drop's rules hold: a duplicate (by the drop's comparison) is taken, a file that is
// not WAV and one that does not exist are refused, both named in one box; the duplicate is
// still one of the files opened, so it is selected with the others.
TEST_F(SingleInstanceTest, HandedFilesAreTakenByTheDropsRules)
{
    vorn::test::ChildProcess first;
    ASSERT_TRUE(StartShown(first));
    std::ofstream(File("e.mp3")) << "not a wave";
    vorn::test::ChildProcess second;
    ASSERT_TRUE(Start(second, m_dir, { "./a.wav", "e.mp3", "missing.wav", "--", "d.wav" }));
    ASSERT_TRUE(second.WaitForExit(kWaitMs));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_TRUE(AnswerOneBox(first)) << "the two refusals are not named in one box";
    EXPECT_EQ(QuitAndReadSettings(first), vorn::test::SettingsText("0", "0", "0",
        { { File("a.wav"), true }, { File("b.wav"), false }, { File("d.wav"), true } }));
}

// A name with spaces, a percent sign and Japanese in it arrives byte for byte.
TEST_F(SingleInstanceTest, AHandedNameArrivesByteForByte)
{
    const std::string name = "\xE6\x9B\xB2 100% a.wav";  // "曲 100% a.wav"
    vorn::test::WriteToneWav(File(name), 330, 100, vorn::test::CaptureRate());
    vorn::test::ChildProcess first;
    ASSERT_TRUE(StartShown(first));
    vorn::test::ChildProcess second;
    ASSERT_TRUE(Start(second, m_dir, { name }));
    ASSERT_TRUE(second.WaitForExit(kWaitMs));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(QuitAndReadSettings(first), vorn::test::SettingsText("0", "0", "0",
        { { File("a.wav"), false }, { File("b.wav"), false }, { File(name), true } }));
}

TEST_F(SingleInstanceTest, ASecondStartWithoutFilesBringsTheMinimisedWindowBack)
{
    if (vorn::test::FindOnPath("xdotool").empty() || vorn::test::FindOnPath("xprop").empty())
        GTEST_SKIP() << "xdotool or xprop is not installed";
    WriteSettings({ { File("a.wav"), true } });
    vorn::test::ChildProcess first;
    ASSERT_TRUE(StartShown(first));
    unsigned long window = s_x->FindClient("Vorn", kWaitMs);
    std::string minimise = "DISPLAY=" + s_x->Display() + " xdotool windowminimize " + std::to_string(window);
    ASSERT_EQ(std::system(minimise.c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return WindowState(window).find("Iconic") != std::string::npos; })) << WindowState(window);
    vorn::test::ChildProcess second;
    ASSERT_TRUE(Start(second, m_dir));
    ASSERT_TRUE(second.WaitForExit(kWaitMs));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_TRUE(WaitFor([&] { return WindowState(window).find("Normal") != std::string::npos; })) << WindowState(window);
    // Nothing was dropped: the marks of the saved playlist stay.
    EXPECT_EQ(QuitAndReadSettings(first), vorn::test::SettingsText("0", "0", "0", { { File("a.wav"), true } }));
}

TEST_F(SingleInstanceTest, TheSameFolderByAnotherPathIsTheSameFolder)
{
    vorn::test::ChildProcess first;
    ASSERT_TRUE(StartShown(first));
    std::filesystem::create_directory_symlink(m_dir, File("link"));
    vorn::test::ChildProcess second;
    ASSERT_TRUE(Start(second, File("link") + "/", { "c.wav" }));
    ASSERT_TRUE(second.WaitForExit(kWaitMs));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(QuitAndReadSettings(first), vorn::test::SettingsText("0", "0", "0",
        { { File("a.wav"), false }, { File("b.wav"), false }, { File("c.wav"), true } }));
}

TEST_F(SingleInstanceTest, CopiesInDifferentFoldersRunSideBySide)
{
    vorn::test::ChildProcess first;
    ASSERT_TRUE(StartShown(first));
    std::filesystem::create_directory(File("other"));
    vorn::test::ChildProcess second;
    ASSERT_TRUE(Start(second, File("other"), { File("c.wav") }));
    std::string instance = kMpris + ".instance" + std::to_string(second.Pid());
    ASSERT_TRUE(WaitFor([&] { return s_bus->HasOwner(instance); })) << "the second copy did not come up beside the first";
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(second.Running());
    s_bus->Call(instance, "org.mpris.MediaPlayer2.Quit");
    EXPECT_TRUE(second.WaitForExit(kWaitMs));
    EXPECT_EQ(QuitAndReadSettings(first), vorn::test::SettingsText("0", "0", "0", { { File("a.wav"), false }, { File("b.wav"), false } }));
}

// A copy that was killed leaves its socket behind; the next start takes the folder.
TEST_F(SingleInstanceTest, AKilledCopyDoesNotHoldTheFolder)
{
    {
        vorn::test::ChildProcess killed;
        ASSERT_TRUE(StartShown(killed));
        kill(killed.Pid(), SIGKILL);
        ASSERT_TRUE(killed.WaitForExit(kWaitMs));
    }
    ASSERT_TRUE(WaitFor([] { return !s_bus->HasOwner(kMpris); }));
    vorn::test::ChildProcess next;
    ASSERT_TRUE(StartShown(next));
    EXPECT_TRUE(next.Running());
    QuitAndReadSettings(next);
    EXPECT_EQ(next.ExitCode(), 0);
}

}
}
