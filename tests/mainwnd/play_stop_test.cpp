// STOP, the playlist click that acts as STOP, what the playlist's editing leaves of a
// queue that is playing, and commands that follow each other at once.
#include "play_fixture.h"

using namespace vorn::test::mainwnd;

namespace {

// Drives a running main window through PlaySession and compares the dialog's state with what each
// command should leave: device id, button mask, play command, banner, queue and the log of starts.
// The tone and settings files are written before session.Run, because the player loads them at
// start-up. A close takes full effect only when its notification arrives, so the tests take a
// count of starts or notifications and pump messages until it has grown. Long tones are there to
// outlast the checks, while the short ones in the editing test let the queue advance by itself.
const std::vector<std::string> kThree = { "a.wav", "b.wav", "c.wav" };

}

TEST(PlaySequencing, StopClosesAtOnceTheNotificationEmptiesTheBannerAndPlayStartsAfresh)
{
    PlaySession session;
    session.WriteTones(kThree, kLongMs);
    session.WriteSettings(0, 0, kThree, kThree);
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        vorn::testing::Click(hDlg, IDC_PLAY);
        vorn::testing::Click(hDlg, IDC_NEXT);
        ASSERT_TRUE(WaitForStarts(dlg, 2));
        ASSERT_EQ(std::string(dlg.m_strBanner), "b.wav");
        // By now b.wav has started, so the notification from NEXT closing a.wav is already counted
        // and notifies + 1 stands for the one that STOP causes.
        int notifies = dlg.m_nNotifies;

        vorn::testing::Click(hDlg, IDC_STOP);
        EXPECT_EQ(dlg.m_player.m_wDeviceID, 0u) << "closed within the click";
        EXPECT_EQ(ButtonMask(hDlg), kStoppedMask);
        EXPECT_EQ(dlg.m_nPlayCmd, PLAYCMD_STOP);
        EXPECT_EQ(std::string(dlg.m_strBanner), "b.wav") << "the title goes with the notification";

        ASSERT_TRUE(WaitForNotifies(dlg, notifies + 1));
        // Pumping on gives a surplus notification or an unwanted start time to arrive, so that the
        // exact counts below would catch it.
        vorn::testing::PumpFor(300);
        EXPECT_TRUE(std::string(dlg.m_strBanner).empty());
        EXPECT_EQ(dlg.m_starts.size(), 2u);
        EXPECT_EQ(dlg.m_nNotifies, notifies + 1);
        EXPECT_EQ(ButtonMask(hDlg), kStoppedMask);

        // No resume: the stopped b.wav is not where PLAY starts.
        vorn::testing::Click(hDlg, IDC_PLAY);
        EXPECT_EQ(dlg.StartedNames().back(), "a.wav");
        EXPECT_EQ(dlg.m_nQueuePos, 0);
        notifies = dlg.m_nNotifies;
        vorn::testing::Click(hDlg, IDC_STOP);
        // The selection below is made only when no notification is outstanding, so the next PLAY
        // begins from a player that has fully stopped.
        ASSERT_TRUE(WaitForNotifies(dlg, notifies + 1));

        // A selection made while stopped is the next PLAY's queue.
        vorn::testing::UserSelect(::GetDlgItem(hDlg, IDC_LIST_NAME), { 2, 1 });
        vorn::testing::Click(hDlg, IDC_PLAY);
        // Entries 2 and 1 were given in that order, yet the queue follows the list: b.wav, then
        // c.wav. The earlier selection of a.wav no longer counts.
        EXPECT_EQ(Queue(hDlg), session.Paths({ "b.wav", "c.wav" }));
        EXPECT_EQ(dlg.StartedNames().back(), "b.wav");
        EXPECT_EQ(ButtonMask(hDlg), kPlayingMask);
    });
}

TEST(PlaySequencing, AUserClickInThePlaylistWhilePlayingActsAsStop)
{
    PlaySession session;
    session.WriteTones(kThree, kLongMs);
    session.WriteSettings(0, 0, kThree, { "a.wav", "c.wav" });
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_EQ(dlg.StartedNames(), std::vector<std::string> { "a.wav" });
        int notifies = dlg.m_nNotifies;

        // Entry 1 is b.wav, which is neither playing nor in the queue: a change of selection
        // anywhere in the list is enough to stop the player.
        vorn::testing::UserSelect(::GetDlgItem(hDlg, IDC_LIST_NAME), { 1 });
        EXPECT_EQ(dlg.m_nSelChanges, 1);
        EXPECT_EQ(dlg.m_player.m_wDeviceID, 0u);
        EXPECT_EQ(ButtonMask(hDlg), kStoppedMask);
        EXPECT_EQ(dlg.m_nPlayCmd, PLAYCMD_STOP);

        ASSERT_TRUE(WaitForNotifies(dlg, notifies + 1));
        vorn::testing::PumpFor(300);
        EXPECT_TRUE(std::string(dlg.m_strBanner).empty());
        // Still the one start from PLAY: the notification starts neither c.wav, which is next in
        // the queue, nor the newly selected b.wav.
        EXPECT_EQ(dlg.m_starts.size(), 1u);
        // The queue is the one PLAY built, whatever the playlist shows now.
        EXPECT_EQ(Queue(hDlg), session.Paths({ "a.wav", "c.wav" }));
    });
}

TEST(PlaySequencing, TheRestoredSelectionIsNoUserChange)
{
    PlaySession session;
    session.WriteTones(kThree, kLongMs);
    session.WriteSettings(0, 0, kThree, { "a.wav", "c.wav" });
    vorn::testing::ClearMessageBoxes();
    // The dialog is built here instead of through session.Run, because m_nPlayCmd has to be set
    // before the window opens and the start-up code runs.
    LoggedPlayerDlg dlg;
    // Not a command value: it stays unless something stops the player during start-up.
    dlg.m_nPlayCmd = 42;
    RunPlayer(dlg, [&](HWND hDlg) {
        EXPECT_EQ(vorn::testing::ListSelection(::GetDlgItem(hDlg, IDC_LIST_NAME)), (std::vector<int> { 0, 2 }));
        // A Win32 list box sends LBN_SELCHANGE for user input but not for LB_SETSEL, so restoring
        // marks from the settings must leave this count at zero.
        EXPECT_EQ(dlg.m_nSelChanges, 0);
        EXPECT_EQ(dlg.m_nPlayCmd, 42);
        EXPECT_EQ(ButtonMask(hDlg), kStoppedMask);
    });
}

TEST(PlaySequencing, EditingThePlaylistLeavesAPlayingQueueAsItWas)
{
    // One edit made after PLAY has started a.wav. The playlist member is what the name list must
    // show right after the edit; the queue is checked separately and stays a.wav, b.wav in both
    // cases.
    struct EditCase {
        const char* title;
        std::function<void(const PlaySession&, HWND)> edit;
        std::vector<std::string> playlist;
    };
    const EditCase cases[] = {
        { "delete the entries that play", [](const PlaySession&, HWND hDlg) { vorn::testing::Click(hDlg, IDC_DELETE); },
            { "c.wav" } },
        { "drop another file", [](const PlaySession& session, HWND hDlg) { vorn::testing::DropFiles(hDlg, { session.Path("d.wav") }); },
            { "a.wav", "b.wav", "c.wav", "d.wav" } },
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.title);
        PlaySession session;
        session.WriteTones({ "a.wav", "b.wav", "c.wav", "d.wav" }, kShortMs);
        session.WriteSettings(0, 0, kThree, { "a.wav", "b.wav" });
        session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
            vorn::testing::Click(hDlg, IDC_PLAY);
            c.edit(session, hDlg);
            EXPECT_EQ(PlaylistNames(hDlg), c.playlist);
            // The wait is relative to the starts logged when the edit is done. With one start so
            // far it asks for six, a b a b a b, which passes the end of the two-entry queue twice
            // after the edit.
            size_t edited = dlg.m_starts.size();

            ASSERT_TRUE(WaitForStarts(dlg, edited + 5));
            std::vector<std::string> names = dlg.StartedNames();
            // More files may have started than were waited for, so the list is cut to the checked
            // length.
            names.resize(edited + 5);
            for (size_t i = 0; i < names.size(); ++i)
                EXPECT_EQ(names[i], i % 2 == 0 ? "a.wav" : "b.wav") << "start " << i;
            EXPECT_EQ(Queue(hDlg), session.Paths({ "a.wav", "b.wav" }));
            EXPECT_EQ(ButtonMask(hDlg), kPlayingMask);
            // If the edit counted as a user's change of selection, it would stop the player as a
            // click in the list does.
            EXPECT_EQ(dlg.m_nSelChanges, 0);
        });
    }
}

// STOP, PRE and NEXT leave their command to the notification of their own close; a
// command given at once after them arrives behind that notification and finds it done.
TEST(PlaySequencing, ACommandRightAfterStopPreOrNextFindsTheirNotificationDone)
{
    // The starts member lists the files from PLAY on, not just those after the two commands: NEXT,
    // then NEXT gives a.wav from PLAY, then b.wav and c.wav.
    struct FollowCase {
        const char* title;
        int first;
        int then;
        std::vector<std::string> starts;
        int notifies;  // one for each close of a file that still played
        bool playing;
    };
    // NEXT, then STOP expects two notifications because b.wav has already started when STOP closes
    // it. STOP, then PLAY expects one, since PLAY finds nothing open to close.
    const FollowCase cases[] = {
        { "NEXT, then NEXT", IDC_NEXT, IDC_NEXT, { "a.wav", "b.wav", "c.wav" }, 2, true },
        { "PRE, then PRE", IDC_PRE, IDC_PRE, { "a.wav", "c.wav", "b.wav" }, 2, true },
        { "PRE, then NEXT", IDC_PRE, IDC_NEXT, { "a.wav", "c.wav", "a.wav" }, 2, true },
        { "NEXT, then STOP", IDC_NEXT, IDC_STOP, { "a.wav", "b.wav" }, 2, false },
        { "STOP, then PLAY", IDC_STOP, IDC_PLAY, { "a.wav", "a.wav" }, 1, true },
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.title);
        PlaySession session;
        session.WriteTones(kThree, kLongMs);
        session.WriteSettings(0, 0, kThree, kThree);
        session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
            QueuedClicker clicker(hDlg);
            vorn::testing::Click(hDlg, IDC_PLAY);
            vorn::testing::Click(hDlg, c.first);
            // No wait stands between the two clicks; waiting here would let the first command
            // finish and leave the order of arrival untested.
            clicker.Click(c.then);

            // A case that ends stopped also waits for the banner, which is emptied with the
            // notification and not within the click.
            ASSERT_TRUE(vorn::testing::PumpUntil([&] {
                return dlg.m_starts.size() >= c.starts.size() && dlg.m_nNotifies >= c.notifies
                    && (c.playing || std::string(dlg.m_strBanner).empty());
            }, kWaitMs));
            vorn::testing::PumpFor(300);

            EXPECT_EQ(dlg.StartedNames(), c.starts);
            EXPECT_EQ(dlg.m_nNotifies, c.notifies);
            EXPECT_EQ(ButtonMask(hDlg), c.playing ? kPlayingMask : kStoppedMask);
            EXPECT_EQ(std::string(dlg.m_strBanner), c.playing ? c.starts.back() : std::string());
            // A completed PRE or NEXT leaves PLAYCMD_NONE behind, while STOP remains in m_nPlayCmd
            // after its notification.
            EXPECT_EQ(dlg.m_nPlayCmd, c.playing ? PLAYCMD_NONE : PLAYCMD_STOP);
        });
    }
}
