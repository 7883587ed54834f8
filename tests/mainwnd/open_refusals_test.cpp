// Files opened with Vorn from outside: after a failure box the opened file plays and its
// queue of one repeats; an open that takes nothing changes nothing and says why once; the
// refusals of a flood are one box; what waits when the window closes is saved; the close
// tells the program's place on the desktop when it begins and when it has saved.
#include "play_fixture.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/mci/now_playing.h"
#include "platform/start/command_line.h"
#include "platform/user/desktop_events.h"
#include "platform/user/main_window.h"
#include "tests/support/files/file_size_limit.h"

using namespace vorn::test::mainwnd;

namespace {

std::string FileUri(const std::string& path)
{
    return "file://" + path;
}

std::vector<int> Selection(HWND hDlg)
{
    return vorn::testing::ListSelection(::GetDlgItem(hDlg, IDC_LIST_NAME));
}

// The command line of a start, as the program's start leaves it; plain again when it goes.
class CommandLine {
public:
    explicit CommandLine(std::vector<std::string> files)
        : m_args { "Vorn" }
    {
        m_args.insert(m_args.end(), files.begin(), files.end());
        std::vector<char*> argv;
        for (std::string& arg : m_args)
            argv.push_back(arg.data());
        vorn::start::TakeCommandLine(int(argv.size()), argv.data());
    }
    ~CommandLine()
    {
        char* plain[] = { m_args[0].data() };
        vorn::start::TakeCommandLine(1, plain);
    }

private:
    std::vector<std::string> m_args;
};

}

// The failed start's box returns after the open: the opened file plays as the whole queue,
// starts again at its end, and the buttons and the desktop's controls say so; STOP stops it.
TEST(OpenDuringABox, TheOpenedFilePlaysAfterTheFailureBoxAndItsQueueOfOneRepeats)
{
    PlaySession session;
    session.WriteTones({ "a.wav", "b.wav" }, kLongMs);
    session.WriteTones({ "d.wav" }, kShortMs);
    session.WriteSettings(0, 0, { "a.wav", "b.wav" }, { "a.wav", "b.wav" });
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        std::remove(session.Path("b.wav").c_str());
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_TRUE(WaitForStarts(dlg, 1));
        bool bOpened = false;
        vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) {
            bOpened = bOpened || vorn::user::OpenFilesFromOutside({ FileUri(session.Path("d.wav")) });
            vorn::testing::PumpFor(200);
        });
        vorn::testing::Click(hDlg, IDC_NEXT);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return bOpened; }, kWaitMs));
        vorn::testing::OnMessageBox(nullptr);
        ASSERT_TRUE(WaitForStarts(dlg, 3)) << "d.wav did not start again at its end";
        EXPECT_EQ(dlg.StartedNames(), (std::vector<std::string> { "a.wav", "d.wav", "d.wav" }));
        EXPECT_EQ(Queue(hDlg), std::vector<std::string> { session.Path("d.wav") });
        EXPECT_EQ(ButtonMask(hDlg), kPlayingMask);
        EXPECT_TRUE(vorn::mci::CurrentlyPlaying().bPlaying);
        EXPECT_EQ(vorn::mci::CurrentlyPlaying().strPath, session.Path("d.wav"));
        EXPECT_TRUE(vorn::user::SendAppCommand(APPCOMMAND_MEDIA_STOP, FAPPCOMMAND_OEM));
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return !vorn::mci::CurrentlyPlaying().bPlaying; }, kWaitMs));
        size_t nStarts = dlg.m_starts.size();
        vorn::testing::PumpFor(2 * kShortMs);
        EXPECT_EQ(dlg.m_starts.size(), nStarts) << "STOP did not stop the queue";
        EXPECT_EQ(ButtonMask(hDlg), kStoppedMask);
    });
    EXPECT_EQ(vorn::testing::MessageBoxes().size(), 1u);
}

struct RefusedCase {
    const char* title;
    int nListed;  // entries in the list, the first two selected
    std::vector<std::string> opened;
    std::vector<std::string> reasons;  // each said in the one box
};

// Nothing taken: the selection, the queue and what plays stay, and one box names each file.
TEST(OpenOfRefusedFiles, ChangesNothingInARunningWindowAndSaysWhyOnce)
{
    const std::string tooLong = "/" + std::string(300, 'x') + ".wav";
    const RefusedCase cases[] = {
        { "not WAV, missing, a folder, too long", 3, { "e.mp3", "missing.wav", "folder.wav", tooLong },
            { "WAV ファイル (.wav) ではありません", "見つかりません", "ファイルではありません", "パスが長すぎます" } },
        { "a full list", MAX_PLAYLIST, { "d.wav" }, { "プレイリストがいっぱいです (200 件まで)" } },
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.title);
        PlaySession session;
        std::vector<std::string> names;
        for (int i = 0; i < c.nListed; i++)
            names.push_back(std::string(1, char('a' + i % 3)) + (i < 3 ? "" : std::to_string(i)) + ".wav");
        // The first three are enough to play; the rest stand in the list all the same.
        session.WriteTones({ names[0], names[1], names[2], "d.wav" }, kLongMs);
        session.Dir().Write("e.mp3", "not a wave");
        mkdir(session.Path("folder.wav").c_str(), 0700);
        session.WriteSettings(0, 0, names, { names[0], names[1] });
        session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
            vorn::testing::Click(hDlg, IDC_PLAY);
            ASSERT_TRUE(WaitForStarts(dlg, 1));
            std::vector<std::string> queue = Queue(hDlg);
            std::vector<int> selection = Selection(hDlg);
            std::vector<std::string> uris;
            for (const std::string& file : c.opened)
                uris.push_back(FileUri(file[0] == '/' ? file : session.Path(file)));
            EXPECT_TRUE(vorn::user::OpenFilesFromOutside(uris));
            ASSERT_TRUE(vorn::testing::PumpUntil([] { return !vorn::testing::MessageBoxes().empty(); }, kWaitMs));
            vorn::testing::PumpFor(300);
            EXPECT_EQ(Selection(hDlg), selection);
            EXPECT_EQ(Queue(hDlg), queue);
            EXPECT_EQ(int(PlaylistNames(hDlg).size()), c.nListed);
            EXPECT_EQ(dlg.StartedNames(), std::vector<std::string> { names[0] });
            EXPECT_EQ(ButtonMask(hDlg), kPlayingMask);
        });
        ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
        const std::string& text = vorn::testing::MessageBoxes()[0].text;
        for (const std::string& reason : c.reasons)
            EXPECT_NE(text.find(reason), std::string::npos) << text;
        EXPECT_NE(text.find(c.opened[0].substr(0, 40)), std::string::npos) << "the file is not named: " << text;
    }
}

// At start-up the saved selection and the auto-play rule hold as if no file had been named.
TEST(OpenOfRefusedFiles, AtStartUpLeavesTheSavedSelectionAndAutoPlay)
{
    PlaySession session;
    session.WriteTones({ "a.wav", "b.wav", "c.wav" }, kLongMs);
    session.Dir().Write("x.mp3", "not a wave");
    session.WriteSettings(1, 0, { "a.wav", "b.wav", "c.wav" }, { "b.wav" });
    CommandLine line({ session.Path("x.mp3"), session.Path("gone.wav") });
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        ASSERT_TRUE(WaitForStarts(dlg, 1)) << "auto-play did not start";
        EXPECT_EQ(dlg.StartedNames(), std::vector<std::string> { "b.wav" });
        EXPECT_EQ(Selection(hDlg), std::vector<int> { 1 });
    });
    ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
    EXPECT_NE(vorn::testing::MessageBoxes()[0].text.find("2 個"), std::string::npos) << vorn::testing::MessageBoxes()[0].text;
}

// Thousands of refused opens while the options dialog is up: each call returns at once, and
// after the dialog one box gives their number and names the first five.
TEST(OpenOfRefusedFiles, AFloodIsOneBox)
{
    constexpr int kFlood = 3000;
    PlaySession session;
    session.WriteTones({ "a.wav" }, kLongMs);
    session.WriteSettings(0, 0, { "a.wav" }, { "a.wav" });
    mkdir(session.Path("folder.wav").c_str(), 0700);
    session.Run([&](LoggedPlayerDlg&, HWND hDlg) {
        vorn::testing::WhenDialogOpens(IDD_OPTION_DIALOG, [&](HWND) {
            for (int i = 0; i < kFlood; i++)
                ASSERT_TRUE(vorn::user::OpenFilesFromOutside({ FileUri(session.Path("folder.wav")) }));
            EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
        });
        vorn::testing::Click(hDlg, IDC_SETTINGS);
        ASSERT_TRUE(vorn::testing::PumpUntil([] { return !vorn::testing::MessageBoxes().empty(); }, kWaitMs));
        vorn::testing::PumpFor(300);
    });
    ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
    EXPECT_NE(vorn::testing::MessageBoxes()[0].text.find(std::to_string(kFlood) + " 個"), std::string::npos);
    EXPECT_NE(vorn::testing::MessageBoxes()[0].text.find("ほか " + std::to_string(kFlood - 5) + " 件"), std::string::npos);
}

// The session ends while the options dialog is up: the file that waited for the dialog is
// in the list that the close saves.
TEST(OpenAtTheClose, AFileStillWaitingIsInTheSavedList)
{
    PlaySession session;
    session.WriteTones({ "a.wav", "d.wav" }, kLongMs);
    session.WriteSettings(0, 0, { "a.wav" }, {});
    session.Run([&](LoggedPlayerDlg&, HWND hDlg) {
        vorn::testing::WhenDialogOpens(IDD_OPTION_DIALOG, [&](HWND) {
            ASSERT_TRUE(vorn::user::OpenFilesFromOutside({ FileUri(session.Path("d.wav")) }));
            vorn::user::events::SessionEnded();
        });
        vorn::testing::Click(hDlg, IDC_SETTINGS);
    });
    EXPECT_NE(session.Dir().Read("vrn.x").find(session.Path("d.wav")), std::string::npos) << session.Dir().Read("vrn.x");
}

// The folder's claim follows the close: its hand-offs stop when WM_CLOSE arrives, and it
// may go once the save is done, when the save's box opens or else when the window is gone.
TEST(CloseStages, AreToldBeforeTheSaveAndOnceItIsDone)
{
    for (bool bFails : { false, true }) {
        SCOPED_TRACE(bFails ? "the save fails" : "the save works");
        PlaySession session;
        session.WriteTones({ "a.wav" }, kLongMs);
        session.WriteSettings(0, 0, { "a.wav" }, { "a.wav" });
        std::vector<vorn::user::CloseStage> stages;
        std::vector<vorn::user::CloseStage> atTheBox;
        vorn::user::WatchMainWindowClose([&](vorn::user::CloseStage stage) { stages.push_back(stage); });
        vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) { atTheBox = stages; });
        session.Run([&](LoggedPlayerDlg&, HWND hDlg) {
            std::unique_ptr<vorn::test::FileSizeLimit> full;
            if (bFails)
                full = std::make_unique<vorn::test::FileSizeLimit>(16);
            vorn::testing::RequestClose(hDlg);
        });
        vorn::testing::OnMessageBox(nullptr);
        vorn::user::WatchMainWindowClose(nullptr);
        using Stage = vorn::user::CloseStage;
        EXPECT_EQ(stages, (std::vector<Stage> { Stage::Closing, Stage::Closed }));
        if (bFails) {
            EXPECT_EQ(atTheBox, (std::vector<Stage> { Stage::Closing, Stage::Closed }));
        }
        EXPECT_EQ(vorn::testing::MessageBoxes().size(), bFails ? 1u : 0u);
    }
}
