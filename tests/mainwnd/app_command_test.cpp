// Media keys and the desktop's player controls arrive as WM_APPCOMMAND: each presses the
// button it stands for, only while that button is enabled, exactly as a click would.
#include "play_fixture.h"

using namespace vorn::test::mainwnd;

namespace {

// Three names, so that from a.wav the next track (b.wav) and the previous one (c.wav, round the
// end of the list) cannot be mistaken for each other.
const std::vector<std::string> kThree = { "a.wav", "b.wav", "c.wav" };

// One row of the command table: the state before, the command, and what must hold once the window
// has settled.
struct CommandCase {
    const char* name;
    short nCmd;
    // When true, PLAY is clicked first, so started must already count that first a.wav.
    bool bPlayingBefore;
    // What follows: the names started in all, and the buttons.
    std::vector<std::string> started;
    int nMask;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name;
}

class AppCommand : public ::testing::TestWithParam<CommandCase> { };

LRESULT SendAppCommand(HWND hDlg, short nCmd)
{
    // The high word of lParam carries the command with the device bits, the low word the key
    // state, here none. Next track, command 11, goes out as 0x000B0000, since FAPPCOMMAND_KEY is
    // 0.
    return ::SendMessage(hDlg, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hDlg), MAKELONG(0, nCmd | FAPPCOMMAND_KEY));
}

}

TEST_P(AppCommand, PressesTheButtonOnlyWhenItIsEnabled)
{
    const CommandCase& c = GetParam();
    PlaySession session;
    session.WriteTones(kThree, kLongMs);
    session.WriteSettings(0, 0, kThree, kThree);
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        if (c.bPlayingBefore) {
            vorn::testing::Click(hDlg, IDC_PLAY);
            // A failed ASSERT returns from this lambda only, not from the test body around Run.
            ASSERT_TRUE(WaitForStarts(dlg, 1));
        }
        // The reply must be nonzero in every row, including those where the button is disabled and
        // nothing is pressed.
        EXPECT_TRUE(SendAppCommand(hDlg, c.nCmd));
        // Waits only when another start is due: NextWhilePlaying expects 2 and has 1, so it waits;
        // StopWhilePlaying expects 1 and has 1, so it goes straight on.
        if (c.started.size() > dlg.m_starts.size()) {
            ASSERT_TRUE(WaitForStarts(dlg, c.started.size()));
        }
        // Time for an unwanted start to show itself; without it, the rows that expect no new start
        // could pass before the window had reacted.
        vorn::testing::PumpFor(200);
        EXPECT_EQ(dlg.StartedNames(), c.started);
        EXPECT_EQ(ButtonMask(hDlg), c.nMask);
    });
}

// Play and play/pause differ only while playing: play leaves a.wav running with no second start,
// play/pause stops it. Previous from the first entry wraps to the last, hence c.wav.
INSTANTIATE_TEST_SUITE_P(Commands, AppCommand, ::testing::Values(
    CommandCase { "PlayWhileStopped", APPCOMMAND_MEDIA_PLAY, false, { "a.wav" }, kPlayingMask },
    CommandCase { "PlayPauseWhileStopped", APPCOMMAND_MEDIA_PLAY_PAUSE, false, { "a.wav" }, kPlayingMask },
    CommandCase { "StopWhileStopped", APPCOMMAND_MEDIA_STOP, false, {}, kStoppedMask },
    CommandCase { "PauseWhileStopped", APPCOMMAND_MEDIA_PAUSE, false, {}, kStoppedMask },
    CommandCase { "NextWhileStopped", APPCOMMAND_MEDIA_NEXTTRACK, false, {}, kStoppedMask },
    CommandCase { "PreviousWhileStopped", APPCOMMAND_MEDIA_PREVIOUSTRACK, false, {}, kStoppedMask },
    CommandCase { "PlayWhilePlaying", APPCOMMAND_MEDIA_PLAY, true, { "a.wav" }, kPlayingMask },
    CommandCase { "PlayPauseWhilePlaying", APPCOMMAND_MEDIA_PLAY_PAUSE, true, { "a.wav" }, kStoppedMask },
    CommandCase { "PauseWhilePlaying", APPCOMMAND_MEDIA_PAUSE, true, { "a.wav" }, kStoppedMask },
    CommandCase { "StopWhilePlaying", APPCOMMAND_MEDIA_STOP, true, { "a.wav" }, kStoppedMask },
    CommandCase { "NextWhilePlaying", APPCOMMAND_MEDIA_NEXTTRACK, true, { "a.wav", "b.wav" }, kPlayingMask },
    CommandCase { "PreviousWhilePlaying", APPCOMMAND_MEDIA_PREVIOUSTRACK, true, { "a.wav", "c.wav" }, kPlayingMask }),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// A command the window does not take, and one sent to a control, which passes it up.
TEST(AppCommandRouting, OtherCommandsPressNothingAndAControlPassesItsCommandUp)
{
    PlaySession session;
    session.WriteTones(kThree, kLongMs);
    session.WriteSettings(0, 0, kThree, kThree);
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        const short kVolumeUp = 10;
        SendAppCommand(hDlg, kVolumeUp);
        vorn::testing::PumpFor(100);
        EXPECT_TRUE(dlg.m_starts.empty());
        EXPECT_EQ(ButtonMask(hDlg), kStoppedMask);

        // The window is still stopped here, so PLAY is enabled, and a start of a.wav shows that
        // the command sent to the list reached the dialog.
        HWND hList = ::GetDlgItem(hDlg, IDC_LIST_NAME);
        ::SendMessage(hList, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hList), MAKELONG(0, APPCOMMAND_MEDIA_PLAY));
        ASSERT_TRUE(WaitForStarts(dlg, 1));
        EXPECT_EQ(dlg.StartedNames(), std::vector<std::string> { "a.wav" });
    });
}

struct KeyCase {
    const char* name;
    vorn::testing::Key key;
    bool bPlayingBefore;
    std::vector<std::string> started;
    int nMask;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

// A fixture of its own, because TestWithParam is bound to one parameter type.
class MediaKey : public ::testing::TestWithParam<KeyCase> { };

// A media key pressed while the main window has the focus arrives as its command. (Qt's
// test keyboard cannot type the play/pause key; the command table above covers it.)
TEST_P(MediaKey, PressedInTheMainWindowActsAsItsCommand)
{
    const KeyCase& c = GetParam();
    PlaySession session;
    session.WriteTones(kThree, kLongMs);
    session.WriteSettings(0, 0, kThree, kThree);
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        AfxGetApp()->m_pMainWnd = &dlg;
        if (c.bPlayingBefore) {
            vorn::testing::Click(hDlg, IDC_PLAY);
            ASSERT_TRUE(WaitForStarts(dlg, 1));
        }
        vorn::testing::PressKey(hDlg, c.key);
        // As in the command test, a wait only for starts still due; NextWhileStopped expects 0 and
        // skips it.
        if (c.started.size() > dlg.m_starts.size()) {
            ASSERT_TRUE(WaitForStarts(dlg, c.started.size()));
        }
        vorn::testing::PumpFor(200);
        EXPECT_EQ(dlg.StartedNames(), c.started);
        EXPECT_EQ(ButtonMask(hDlg), c.nMask);
        // The application object outlives this session's dialog, so it must not keep pointing to
        // it.
        AfxGetApp()->m_pMainWnd = nullptr;
    });
}

INSTANTIATE_TEST_SUITE_P(Keys, MediaKey, ::testing::Values(
    KeyCase { "PlayWhileStopped", vorn::testing::Key::MediaPlay, false, { "a.wav" }, kPlayingMask },
    // XF86AudioPlay is the keyboard's play/pause key: while playing it stops.
    KeyCase { "PlayWhilePlaying", vorn::testing::Key::MediaPlay, true, { "a.wav" }, kStoppedMask },
    KeyCase { "NextWhileStopped", vorn::testing::Key::MediaNext, false, {}, kStoppedMask },
    KeyCase { "NextWhilePlaying", vorn::testing::Key::MediaNext, true, { "a.wav", "b.wav" }, kPlayingMask },
    KeyCase { "PreviousWhilePlaying", vorn::testing::Key::MediaPrevious, true, { "a.wav", "c.wav" }, kPlayingMask },
    KeyCase { "StopWhilePlaying", vorn::testing::Key::MediaStop, true, { "a.wav" }, kStoppedMask }),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });
