// Files opened with Vorn (a start with files, as the desktop entry's %F gives them, a
// second start in the same folder, the player controls' OpenUri) are taken in as a drop
// and then become the selection and play, from the first of them in the list's order.
#include "desktop_fixture.h"

namespace vorn::test::qt {
namespace {

class OpenWithTest : public DesktopTest {
protected:
    std::string QuitAndReadSettings(vorn::test::ChildProcess& vorn)
    {
        s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
        EXPECT_TRUE(vorn.WaitForExit(kWaitMs));
        return ReadBytes(File("vrn.x"));
    }
    bool TitleIs(const std::string& title) const
    {
        return WaitFor([&] { return PropertyHas("Metadata", "string \"" + title + "\""); });
    }
};

// Auto-play on and a saved selection: the start plays the given files instead, once.
TEST_F(OpenWithTest, AStartWithFilesPlaysThemInsteadOfTheSavedSelection)
{
    std::ofstream(File("vrn.x"), std::ios::binary) << vorn::test::SettingsText("1", "0", "0",
        { { File("a.wav"), true }, { File("b.wav"), false }, { File("c.wav"), false } });
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(Start(vorn, m_dir, { "c.wav", File("b.wav") }));
    ASSERT_TRUE(s_x->FindClient("Vorn", kWaitMs));
    ASSERT_TRUE(WaitFor([] { return s_bus->HasOwner(kMpris); }));
    ASSERT_TRUE(WaitToHear({ 1 })) << "b.wav, the first given in the list's order, did not play";
    EXPECT_TRUE(TitleIs("b.wav"));
    EXPECT_TRUE(PropertyHas("PlaybackStatus", "Playing"));
    Player("Next");
    ASSERT_TRUE(WaitToHear({ 1, 2 })) << "the queue is not the given files";
    Player("Next");
    ASSERT_TRUE(WaitToHear({ 1, 2, 1 })) << "the queue is not the given files alone";
    EXPECT_EQ(QuitAndReadSettings(vorn), vorn::test::SettingsText("1", "0", "0",
        { { File("a.wav"), false }, { File("b.wav"), true }, { File("c.wav"), true } }));
}

TEST_F(OpenWithTest, ASecondStartHandsItsFilesToTheRunningCopyWhichPlaysThem)
{
    vorn::test::ChildProcess first;
    ASSERT_TRUE(StartShown(first));
    Player("Play");
    ASSERT_TRUE(WaitToHear({ 0 }));
    vorn::test::ChildProcess second;
    ASSERT_TRUE(Start(second, m_dir, { "./c.wav" }));
    ASSERT_TRUE(second.WaitForExit(kWaitMs)) << "the second copy kept running";
    ASSERT_TRUE(WaitToHear({ 0, 2 })) << "the handed c.wav did not take over";
    EXPECT_TRUE(TitleIs("c.wav"));
    // NEXT starts c.wav again, as another track: it alone is the queue.
    std::string metadata = PlayerProperty("Metadata");
    Player("Next");
    ASSERT_TRUE(WaitFor([&] { return PlayerProperty("Metadata") != metadata; }));
    EXPECT_TRUE(TitleIs("c.wav"));
    EXPECT_EQ(QuitAndReadSettings(first), vorn::test::SettingsText("0", "0", "0",
        { { File("a.wav"), false }, { File("b.wav"), false }, { File("c.wav"), true } }));
}

TEST_F(OpenWithTest, OpenUriAddsTheFileAndPlaysIt)
{
    WriteSettings({ { File("a.wav"), true }, { File("c.wav"), false } });
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    EXPECT_FALSE(Player("OpenUri string:file://" + File("b.wav")).empty());
    ASSERT_TRUE(WaitToHear({ 1 })) << "the opened b.wav did not play";
    EXPECT_TRUE(TitleIs("b.wav"));
    EXPECT_EQ(QuitAndReadSettings(vorn), vorn::test::SettingsText("0", "0", "0",
        { { File("a.wav"), false }, { File("b.wav"), true }, { File("c.wav"), false } }));
}

// Part of the drop's rules: a file that is not a WAV is refused, and with nothing left to
// select, nothing changes in what plays or in the selection; one box says why, while the
// play goes on under it.
TEST_F(OpenWithTest, AFileTheIntakeRefusesLeavesThePlayAsItWas)
{
    std::ofstream(File("e.mp3")) << "not a wave";
    vorn::test::ChildProcess first;
    ASSERT_TRUE(StartShown(first));
    Player("Play");
    ASSERT_TRUE(WaitToHear({ 0 }));
    vorn::test::ChildProcess second;
    ASSERT_TRUE(Start(second, m_dir, { "e.mp3" }));
    ASSERT_TRUE(second.WaitForExit(kWaitMs));
    EXPECT_EQ(second.ExitCode(), 0);
    ASSERT_NE(WaitForBox(first), 0u) << "the refusal is not said";
    EXPECT_TRUE(PropertyHas("PlaybackStatus", "Playing"));
    EXPECT_TRUE(TitleIs("a.wav"));
    EXPECT_EQ(Heard(), std::vector<int> { 0 });
    EXPECT_TRUE(AnswerOneBox(first));
    // The selection too is as it was.
    EXPECT_EQ(QuitAndReadSettings(first), vorn::test::SettingsText("0", "0", "0",
        { { File("a.wav"), true }, { File("b.wav"), true }, { File("c.wav"), true } }));
}

}
}
