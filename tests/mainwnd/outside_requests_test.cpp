// What arrives from outside the window (files opened with Vorn, the player controls'
// commands, the media keys) is input: while a box or dialog of Vorn's own is up it waits,
// and is carried out, in order, once the box is gone; a closing window refuses it. The
// caller is never kept waiting.
#include "play_fixture.h"

#include <cstdio>

#include "platform/mci/now_playing.h"
#include "platform/user/main_window.h"
#include "tests/support/files/file_size_limit.h"

using namespace vorn::test::mainwnd;

namespace {

// d.wav is written to disk by the tests but kept out of this list, so a start of d.wav can only
// come from the open that named it.
const std::vector<std::string> kListed = { "a.wav", "b.wav", "c.wav" };

// The order must match the names array in NameOf below, which is indexed by the enumerator's
// number. A request added here without its name there would read past the array or shift the later
// names.
enum class Request { Open, Play, PlayPause, Pause, Stop, Next, Previous, MediaKeyNext };
// As with Request, the numbers index an array of names, so both change together. OptionsOpen and
// FailureBox are the two states in which a request has to wait.
enum class State { Idle, Playing, OptionsOpen, FailureBox, Closing };

const char* NameOf(Request r)
{
    const char* names[] = { "Open", "Play", "PlayPause", "Pause", "Stop", "Next", "Previous", "MediaKeyNext" };
    return names[int(r)];
}

const char* NameOf(State s)
{
    const char* names[] = { "Idle", "Playing", "OptionsOpen", "FailureBox", "Closing" };
    return names[int(s)];
}

struct OutsideCase {
    Request request;
    State state;
    // The files started because of the request, and the buttons afterwards.
    std::vector<std::string> started;
    // Not compared for State::Closing, whose run returns before ExpectOutcome; those rows hold 0
    // as a filler.
    int nMask;
};

// googletest finds this by argument-dependent lookup and prints the parameter of a failing case
// with it, as in "OpenWhileIdle", instead of dumping its bytes.
void PrintTo(const OutsideCase& c, std::ostream* out)
{
    *out << NameOf(c.request) << "While" << NameOf(c.state);
}

// The path is joined on as it is, with nothing percent-encoded, so it has to be absolute and free
// of characters that a URI must escape.
std::string FileUri(const std::string& path)
{
    return "file://" + path;
}

// Hands the request in as the desktop does; whether it was taken.
bool Ask(Request request, HWND hDlg, const PlaySession& session)
{
    switch (request) {
    case Request::Open: return vorn::user::OpenFilesFromOutside({ FileUri(session.Path("d.wav")) });
    case Request::Play: return vorn::user::SendAppCommand(APPCOMMAND_MEDIA_PLAY, FAPPCOMMAND_OEM);
    case Request::PlayPause: return vorn::user::SendAppCommand(APPCOMMAND_MEDIA_PLAY_PAUSE, FAPPCOMMAND_OEM);
    case Request::Pause: return vorn::user::SendAppCommand(APPCOMMAND_MEDIA_PAUSE, FAPPCOMMAND_OEM);
    case Request::Stop: return vorn::user::SendAppCommand(APPCOMMAND_MEDIA_STOP, FAPPCOMMAND_OEM);
    case Request::Next: return vorn::user::SendAppCommand(APPCOMMAND_MEDIA_NEXTTRACK, FAPPCOMMAND_OEM);
    case Request::Previous: return vorn::user::SendAppCommand(APPCOMMAND_MEDIA_PREVIOUSTRACK, FAPPCOMMAND_OEM);
    // A key press gives no answer about being taken, so this reports true in any state. The
    // Closing case has to leave it out of its check for a refusal.
    case Request::MediaKeyNext: vorn::testing::PressKey(hDlg, vorn::testing::Key::MediaNext); return true;
    }
    return false;
}

// What the window shows and plays, to tell that nothing moved while a box was up.
struct Seen {
    size_t nStarts;
    int nMask;
    std::vector<std::string> names;
    std::vector<int> selection;
    // The defaulted comparison covers each member, so a field added to Seen takes part in the
    // check inside the box without further code.
    bool operator==(const Seen&) const = default;
};

Seen SeenOf(const LoggedPlayerDlg& dlg, HWND hDlg)
{
    return { dlg.m_starts.size(), ButtonMask(hDlg), PlaylistNames(hDlg), vorn::testing::ListSelection(::GetDlgItem(hDlg, IDC_LIST_NAME)) };
}

class OutsideRequest : public ::testing::TestWithParam<OutsideCase> {
protected:
    // Inside the box: the request is taken, and nothing of it happens yet.
    void AskInsideBox(LoggedPlayerDlg& dlg, HWND hDlg, const PlaySession& session)
    {
        Seen before = SeenOf(dlg, hDlg);
        EXPECT_TRUE(Ask(GetParam().request, hDlg, session)) << "refused while a box is up";
        // Messages are pumped for a while so that a request wrongly carried out under the box has
        // time to show; comparing at once would pass even then.
        vorn::testing::PumpFor(300);
        EXPECT_EQ(SeenOf(dlg, hDlg), before) << "carried out while the box was up";
        // Set last, so whoever waits for this flag knows that the checks inside the box are over.
        // googletest builds a new fixture for each case, so it starts out false every time.
        m_bAsked = true;
    }

    // nStartsBefore is the number of starts that the case itself caused before asking; only those
    // after it are put down to the request. For Open while Playing it is 1: the names are a.wav,
    // d.wav, and the part compared is d.wav.
    void ExpectOutcome(LoggedPlayerDlg& dlg, HWND hDlg, size_t nStartsBefore)
    {
        const OutsideCase& c = GetParam();
        if (!c.started.empty()) {
            ASSERT_TRUE(WaitForStarts(dlg, nStartsBefore + c.started.size()));
        }
        // The wait above ends as soon as enough files have started. This pause lets a surplus
        // start appear, and it is the whole wait for rows that expect no start.
        vorn::testing::PumpFor(300);
        std::vector<std::string> names = dlg.StartedNames();
        EXPECT_EQ(std::vector<std::string>(names.begin() + long(nStartsBefore), names.end()), c.started);
        EXPECT_EQ(ButtonMask(hDlg), c.nMask);
        EXPECT_EQ(vorn::mci::CurrentlyPlaying().bPlaying, c.nMask == kPlayingMask) << "the desktop is told otherwise";
    }

    bool m_bAsked { false };
};

}

TEST_P(OutsideRequest, WaitsForTheBoxThenIsCarriedOutOrIsRefusedWhileClosing)
{
    const OutsideCase& c = GetParam();
    PlaySession session;
    session.WriteTones({ "a.wav", "b.wav", "c.wav", "d.wav" }, kLongMs);
    // Two selected entries make the queue a.wav, b.wav. From a.wav NEXT goes to b.wav, and so does
    // PREVIOUS, by wrapping round; c.wav is listed but unselected, so its start would mean that
    // the queue was ignored.
    session.WriteSettings(0, 0, kListed, { "a.wav", "b.wav" });
    bool bClosed = false;
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        switch (c.state) {
        case State::Idle:
        case State::Playing:
            if (c.state == State::Playing) {
                vorn::testing::Click(hDlg, IDC_PLAY);
                ASSERT_TRUE(WaitForStarts(dlg, 1));
            }
            // Being taken is not the same as having an effect: NEXT in an idle window is expected
            // to be accepted here and still start nothing.
            EXPECT_TRUE(Ask(c.request, hDlg, session));
            break;
        case State::OptionsOpen:
            // The callback has to be in place before the click, since it is the click that brings
            // the dialog up.
            vorn::testing::WhenDialogOpens(IDD_OPTION_DIALOG, [&](HWND) { AskInsideBox(dlg, hDlg, session); });
            vorn::testing::Click(hDlg, IDC_SETTINGS);
            break;
        case State::FailureBox: {
            // Gone after the list was read: a.wav plays, and NEXT fails on b.wav.
            std::remove(session.Path("b.wav").c_str());
            vorn::testing::Click(hDlg, IDC_PLAY);
            ASSERT_TRUE(WaitForStarts(dlg, 1));
            vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) {
                // The handler runs for each message box. Without this guard, a second box would
                // hand the request in again and spoil the count of starts.
                if (!m_bAsked)
                    AskInsideBox(dlg, hDlg, session);
            });
            vorn::testing::Click(hDlg, IDC_NEXT);
            ASSERT_TRUE(vorn::testing::PumpUntil([&] { return m_bAsked; }, kWaitMs)) << "b.wav's start did not fail";
            break;
        }
        case State::Closing: {
            // The limit makes the save fail, and the box about that failure is the moment at which
            // the window is closing yet messages still run. The limit ends with this block, so the
            // close has to be requested inside it.
            vorn::test::FileSizeLimit full(16);
            vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) {
                // Ask stands first in the condition so that the request is made in every case; the
                // media key's constant true is then discounted. For that key the check is the one
                // below, that nothing started.
                EXPECT_FALSE(Ask(c.request, hDlg, session) && c.request != Request::MediaKeyNext) << "taken by a closing window";
                vorn::testing::PumpFor(300);
                EXPECT_TRUE(dlg.m_starts.empty());
            });
            vorn::testing::RequestClose(hDlg);
            bClosed = true;
            // The window has been closed, so its buttons and starts are not examined any further;
            // leaving here skips ExpectOutcome.
            return;
        }
        }
        // Idle and OptionsOpen never pressed PLAY, so they begin at 0. Playing and FailureBox had
        // a.wav started; b.wav's failed start is not counted, so both begin at 1.
        ExpectOutcome(dlg, hDlg, c.state == State::Idle || c.state == State::OptionsOpen ? 0 : 1);
    });
    // The handlers refer to the dialog and to locals of the run, so they must not outlive it and
    // be called for another test's box.
    vorn::testing::OnMessageBox(nullptr);
    if (c.state == State::Closing) {
        EXPECT_TRUE(bClosed);
        EXPECT_EQ(vorn::testing::MessageBoxes().size(), 1u) << "the save's box alone";
    } else if (c.state == State::FailureBox) {
        EXPECT_EQ(vorn::testing::MessageBoxes().size(), 1u) << "the failed start's box alone";
    }
}

// In the FailureBox rows nothing plays any more once the box is answered, which decides their
// outcome: NEXT has nothing to move on from and starts no file, while PLAY and PLAY_PAUSE begin
// the queue again at a.wav. While Playing, PLAY_PAUSE and PAUSE both end with the stopped buttons.
INSTANTIATE_TEST_SUITE_P(Table, OutsideRequest, ::testing::Values(
    OutsideCase { Request::Open, State::Idle, { "d.wav" }, kPlayingMask },
    OutsideCase { Request::Open, State::Playing, { "d.wav" }, kPlayingMask },
    OutsideCase { Request::Open, State::OptionsOpen, { "d.wav" }, kPlayingMask },
    OutsideCase { Request::Open, State::FailureBox, { "d.wav" }, kPlayingMask },
    OutsideCase { Request::Open, State::Closing, {}, 0 },
    OutsideCase { Request::Play, State::Idle, { "a.wav" }, kPlayingMask },
    OutsideCase { Request::Play, State::Playing, {}, kPlayingMask },
    OutsideCase { Request::Play, State::OptionsOpen, { "a.wav" }, kPlayingMask },
    OutsideCase { Request::Play, State::FailureBox, { "a.wav" }, kPlayingMask },
    OutsideCase { Request::Play, State::Closing, {}, 0 },
    OutsideCase { Request::PlayPause, State::Idle, { "a.wav" }, kPlayingMask },
    OutsideCase { Request::PlayPause, State::Playing, {}, kStoppedMask },
    OutsideCase { Request::PlayPause, State::OptionsOpen, { "a.wav" }, kPlayingMask },
    OutsideCase { Request::PlayPause, State::FailureBox, { "a.wav" }, kPlayingMask },
    OutsideCase { Request::Pause, State::Playing, {}, kStoppedMask },
    OutsideCase { Request::Pause, State::FailureBox, {}, kStoppedMask },
    OutsideCase { Request::Stop, State::Idle, {}, kStoppedMask },
    OutsideCase { Request::Stop, State::Playing, {}, kStoppedMask },
    OutsideCase { Request::Stop, State::OptionsOpen, {}, kStoppedMask },
    OutsideCase { Request::Stop, State::Closing, {}, 0 },
    OutsideCase { Request::Next, State::Idle, {}, kStoppedMask },
    OutsideCase { Request::Next, State::Playing, { "b.wav" }, kPlayingMask },
    OutsideCase { Request::Next, State::FailureBox, {}, kStoppedMask },
    OutsideCase { Request::Previous, State::Playing, { "b.wav" }, kPlayingMask },
    OutsideCase { Request::Previous, State::OptionsOpen, {}, kStoppedMask },
    OutsideCase { Request::MediaKeyNext, State::Playing, { "b.wav" }, kPlayingMask },
    OutsideCase { Request::MediaKeyNext, State::OptionsOpen, {}, kStoppedMask },
    OutsideCase { Request::MediaKeyNext, State::FailureBox, {}, kStoppedMask },
    OutsideCase { Request::MediaKeyNext, State::Closing, {}, 0 }),
    [](const ::testing::TestParamInfo<OutsideCase>& info) {
        // googletest wants these names unique and made of letters, digits and underscores, so a
        // pair of request and state may stand in the table only once.
        return std::string(NameOf(info.param.request)) + "While" + NameOf(info.param.state);
    });

// What waited for the dialog is carried out in the order it came, each step after what the
// one before it set going: two NEXTs move two files on, the open plays its file, STOP stops.
TEST(OutsideRequests, ThoseThatWaitedTogetherAreCarriedOutInOrder)
{
    PlaySession session;
    session.WriteTones({ "a.wav", "b.wav", "c.wav", "d.wav" }, kLongMs);
    // All three are selected here, so that two NEXTs from a.wav have somewhere to go: b.wav, then
    // c.wav.
    session.WriteSettings(0, 0, kListed, kListed);
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_TRUE(WaitForStarts(dlg, 1));
        vorn::testing::WhenDialogOpens(IDD_OPTION_DIALOG, [&](HWND) {
            EXPECT_TRUE(vorn::user::SendAppCommand(APPCOMMAND_MEDIA_NEXTTRACK, FAPPCOMMAND_OEM));
            EXPECT_TRUE(vorn::user::SendAppCommand(APPCOMMAND_MEDIA_NEXTTRACK, FAPPCOMMAND_OEM));
            EXPECT_TRUE(vorn::user::OpenFilesFromOutside({ FileUri(session.Path("d.wav")) }));
            EXPECT_TRUE(vorn::user::SendAppCommand(APPCOMMAND_MEDIA_STOP, FAPPCOMMAND_OEM));
            vorn::testing::PumpFor(200);
            EXPECT_EQ(dlg.m_starts.size(), 1u);
        });
        vorn::testing::Click(hDlg, IDC_SETTINGS);
        // Four starts are a.wav from the click, b.wav and c.wav from the two NEXTs, and d.wav from
        // the open. Waiting for them first matters, because the stopped buttons prove STOP came
        // last only after d.wav has started.
        ASSERT_TRUE(WaitForStarts(dlg, 4));
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return ButtonMask(hDlg) == kStoppedMask; }, kWaitMs));
        vorn::testing::PumpFor(300);
        EXPECT_EQ(dlg.StartedNames(), (std::vector<std::string> { "a.wav", "b.wav", "c.wav", "d.wav" }));
        EXPECT_EQ(ButtonMask(hDlg), kStoppedMask);
        EXPECT_FALSE(vorn::mci::CurrentlyPlaying().bPlaying);
    });
}

// The player controls' Quit while a failure box is up: the window closes once the box is
// answered, not under it, and its close saves the list.
TEST(OutsideRequests, AQuitWaitsForTheBoxThenClosesAndSaves)
{
    PlaySession session;
    session.WriteTones({ "a.wav", "b.wav", "d.wav" }, kLongMs);
    session.WriteSettings(0, 0, { "a.wav", "b.wav" }, { "a.wav", "b.wav" });
    // Starts as true so that the test fails if the handler never runs.
    bool bClosedUnderTheBox = true;
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        std::remove(session.Path("b.wav").c_str());
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_TRUE(WaitForStarts(dlg, 1));
        bool bAsked = false;
        vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) {
            EXPECT_TRUE(vorn::user::OpenFilesFromOutside({ FileUri(session.Path("d.wav")) }));
            EXPECT_TRUE(vorn::user::CloseFromOutside());
            vorn::testing::PumpFor(300);
            // The close counts as premature if the window is gone or its modal loop has ended
            // while the box is still up.
            bClosedUnderTheBox = !::IsWindow(hDlg) || !vorn::testing::IsInModalLoop(hDlg);
            bAsked = true;
        });
        vorn::testing::Click(hDlg, IDC_NEXT);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return bAsked; }, kWaitMs));
        EXPECT_TRUE(vorn::testing::PumpUntil([&] { return !vorn::testing::IsInModalLoop(hDlg); }, kWaitMs)) << "Quit did not close";
    });
    vorn::testing::OnMessageBox(nullptr);
    EXPECT_FALSE(bClosedUnderTheBox);
    std::string saved = session.Dir().Read("vrn.x");
    // d.wav was not in the settings written at the start, so finding it shows that the open was
    // carried out before the close saved.
    EXPECT_NE(saved.find("* " + session.Path("d.wav")), std::string::npos) << "the open before the Quit was lost: " << saved;
}

// An open refused and a NEXT onto a file that has gone waited for the dialog: the failed
// start's box comes first, and the refusal's box only after it is answered, never on top.
TEST(OutsideRequests, TheirBoxComesAfterABoxTheWindowOpensMeanwhile)
{
    PlaySession session;
    session.WriteTones({ "a.wav", "b.wav" }, kLongMs);
    session.WriteSettings(0, 0, { "a.wav", "b.wav" }, { "a.wav", "b.wav" });
    session.Dir().Write("e.mp3", "not a wave");
    int nOpen = 0;
    int nMost = 0;
    vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) {
        // A box opened while another is up enters this handler again during the pump below,
        // raising nOpen to 2 and nMost with it. Boxes that follow one another take nOpen from 1 to
        // 0 and back to 1, so nMost stays 1.
        nMost = std::max(nMost, ++nOpen);
        vorn::testing::PumpFor(300);
        --nOpen;
    });
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        std::remove(session.Path("b.wav").c_str());
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_TRUE(WaitForStarts(dlg, 1));
        vorn::testing::WhenDialogOpens(IDD_OPTION_DIALOG, [&](HWND) {
            // The refused open is handed in before the NEXT, yet its box is expected second, so
            // the order of the boxes is not simply the order of the requests.
            EXPECT_TRUE(vorn::user::OpenFilesFromOutside({ FileUri(session.Path("e.mp3")) }));
            EXPECT_TRUE(vorn::user::SendAppCommand(APPCOMMAND_MEDIA_NEXTTRACK, FAPPCOMMAND_OEM));
        });
        vorn::testing::Click(hDlg, IDC_SETTINGS);
        ASSERT_TRUE(vorn::testing::PumpUntil([] { return vorn::testing::MessageBoxes().size() == 2; }, kWaitMs));
        vorn::testing::PumpFor(300);
    });
    vorn::testing::OnMessageBox(nullptr);
    // Checked again after the extra pumping, which would have let a third box appear. It has to be
    // an ASSERT, as the second record is read below.
    ASSERT_EQ(vorn::testing::MessageBoxes().size(), 2u);
    EXPECT_EQ(nMost, 1) << "a box came on top of another";
    EXPECT_NE(vorn::testing::MessageBoxes()[1].text.find("e.mp3"), std::string::npos) << "the refusal is not the second box";
}
