// A file in the queue that cannot be played, and auto-play on the first tick.
#include <filesystem>
#include <fstream>

#include "play_fixture.h"

using namespace vorn::test::mainwnd;

namespace {

// In name order, so that with all three marked an index into this list is also the queue position:
// b.wav is 1.
const std::vector<std::string> kThree = { "a.wav", "b.wav", "c.wav" };

// Raw lines of "vrn.x" are what the start-up load leaves in the queue.
std::vector<std::string> RawLines(const PlaySession& session, const std::vector<std::string>& names,
    const std::vector<std::string>& marked)
{
    // Builds the lines in the order of names, whatever the order of marked. With only b.wav
    // marked, a.wav's path gets two spaces in front and b.wav's gets "* ".
    std::vector<std::string> lines;
    for (const std::string& name : names)
        lines.push_back((std::find(marked.begin(), marked.end(), name) != marked.end() ? "* " : "  ") + session.Path(name));
    return lines;
}

}

TEST(PlaySequencing, AFileThatCannotBePlayedStopsPlaybackOnItWithPlayAtHand)
{
    struct BrokenCase {
        const char* title;
        std::function<void(const std::string&)> breakFile;
        std::string banner;  // what PlayCurrent made of the broken entry
    };
    // The banner tells the two failures apart: it stays empty for the missing file, but names
    // b.wav when the file is there and its content is bad.
    const BrokenCase cases[] = {
        { "a file gone from the disk", [](const std::string& path) { std::filesystem::remove(path); }, "" },
        { "a file that is not a WAV file", [](const std::string& path) { std::ofstream(path) << "not a sound"; }, "b.wav" },
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.title);
        PlaySession session;
        // One second leaves time to break b.wav while a.wav plays, yet soon brings the queue to
        // the broken entry.
        session.WriteTones({ "a.wav" }, 1000);
        session.WriteTones({ "b.wav", "c.wav" }, kLongMs);
        // Auto-play and random are both off, so nothing starts before the click and the order is
        // a, b, c.
        session.WriteSettings(0, 0, kThree, kThree);
        session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
            vorn::testing::Click(hDlg, IDC_PLAY);
            // While a.wav plays, the next entry goes bad.
            c.breakFile(session.Path("b.wav"));
            ASSERT_TRUE(vorn::testing::PumpUntil([] { return !vorn::testing::MessageBoxes().empty(); }, kWaitMs));
            // The checks below are about things that must not happen, such as a second box or a
            // skip to c.wav, so they get another second in which to show up.
            vorn::testing::PumpFor(1000);

            EXPECT_EQ(vorn::testing::MessageBoxes().size(), 1u);
            EXPECT_FALSE(vorn::testing::MessageBoxes()[0].text.empty());
            // The log takes an entry only when a new device id appears, so the failed b.wav leaves
            // none.
            EXPECT_EQ(dlg.StartedNames(), std::vector<std::string> { "a.wav" });
            EXPECT_EQ(dlg.m_nQueuePos, 1);
            EXPECT_EQ(dlg.m_player.m_wDeviceID, 0u);
            EXPECT_EQ(std::string(dlg.m_strBanner), c.banner);
            EXPECT_EQ(ButtonMask(hDlg), kStoppedMask) << "PLAY at hand, PRE and NEXT not into nothing";
            EXPECT_EQ(dlg.m_nPlayCmd, PLAYCMD_STOP);

            // PLAY begins again at the head of the queue, not at the entry on which playback
            // stopped.
            vorn::testing::Click(hDlg, IDC_PLAY);
            EXPECT_EQ(dlg.StartedNames(), (std::vector<std::string> { "a.wav", "a.wav" }));
            EXPECT_EQ(ButtonMask(hDlg), kPlayingMask);
        });
    }
}

TEST(PlaySequencing, AutoPlayPressesPlayOnTheFirstTickOnlyWhenItIsExactlyOne)
{
    struct AutoCase {
        const char* title;
        int autoPlay;
        std::vector<std::string> marked;
        bool plays;
    };
    // The value 2 shows that auto-play is compared with one and not merely tested for nonzero. The
    // empty selection separates pressing PLAY from having something to play.
    const AutoCase cases[] = {
        { "auto-play 1 with a saved selection", 1, { "b.wav", "c.wav" }, true },
        { "auto-play 1 with nothing selected", 1, {}, false },
        { "auto-play 0", 0, { "b.wav" }, false },
        { "auto-play 2", 2, { "b.wav" }, false },
    };
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.title);
        PlaySession session;
        session.WriteTones(kThree, kLongMs);
        session.WriteSettings(c.autoPlay, 0, kThree, c.marked);
        session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
            // Waits well past the first tick, so that a late or repeated start would be in the log
            // by now.
            ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_nTick >= 5; }, kWaitMs));

            EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
            if (!c.plays) {
                EXPECT_TRUE(dlg.m_starts.empty());
                EXPECT_TRUE(std::string(dlg.m_strBanner).empty());
                EXPECT_EQ(ButtonMask(hDlg), kStoppedMask);
                // Whether PLAY was pressed shows in the queue: it empties the load's lines.
                if (c.autoPlay == 1)
                    EXPECT_TRUE(Queue(hDlg).empty());
                else
                    EXPECT_EQ(Queue(hDlg), RawLines(session, kThree, c.marked));
                // Leaves only the body given to Run; the loop goes on with the next case.
                return;
            }
            ASSERT_EQ(dlg.m_starts.size(), 1u);
            // a.wav is not marked, so PLAY leaves it out of the queue and b.wav comes first.
            EXPECT_EQ(dlg.m_starts[0].path, session.Path("b.wav"));
            EXPECT_EQ(dlg.m_starts[0].tick, 1) << "started by the first tick";
            EXPECT_EQ(Queue(hDlg), session.Paths({ "b.wav", "c.wav" }));
            EXPECT_EQ(ButtonMask(hDlg), kPlayingMask);
        });
    }
}

TEST(PlaySequencing, TicksInsideTheFirstPlaysErrorBoxDoNotPressPlayAgain)
{
    PlaySession session;
    // gone.wav is listed and marked but never written, so the play that auto-play starts must
    // fail.
    session.WriteSettings(1, 0, { "gone.wav" }, { "gone.wav" });
    // Stays at -1 if the handler never runs, which the check for at least 3 ticks would catch.
    int ticksInBox = -1;
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) {
            // Only the first box waits, so that boxes opened inside it end at once.
            if (vorn::testing::MessageBoxes().size() > 1)
                return;
            int before = dlg.m_nTick;
            // Pumping inside the handler delivers timer messages while the failed play is still on
            // the call stack, as a modal box would.
            vorn::testing::PumpFor(800);
            ticksInBox = dlg.m_nTick - before;
        });
        bool boxed = vorn::testing::PumpUntil([] { return !vorn::testing::MessageBoxes().empty(); }, kWaitMs);
        // The handler holds references to dlg and ticksInBox. It is removed before the ASSERT,
        // which may leave this body early, so that no later box calls it.
        vorn::testing::OnMessageBox(nullptr);
        ASSERT_TRUE(boxed);
        vorn::testing::PumpFor(500);

        // Without ticks inside the box the remaining checks would pass without having tried
        // anything.
        EXPECT_GE(ticksInBox, 3) << "the timer ticked inside the box";
        EXPECT_EQ(vorn::testing::MessageBoxes().size(), 1u);
        EXPECT_TRUE(dlg.m_starts.empty());
        EXPECT_EQ(ButtonMask(hDlg), kStoppedMask);
    });
}
