// PLAY on the running main window: the queue it builds from the selection, the shuffle,
// the wrap-around at the end of the queue, and PRE and NEXT.
#include <cstdlib>
#include <ctime>

#include "play_fixture.h"

using namespace vorn::test::mainwnd;

namespace {

// Checks the queue that PLAY builds from a selection and the way playback moves through it. For
// the shuffle the expected order is computed here: PressWithinOneSecond finds the second in which
// the click fell, and ShuffledForSeed repeats the draw with that second as seed. The remaining
// tests compare the logged starts, the queue position and the banner with fixed lists. Where a
// test counts starts exactly it uses long tones, and the wrap-around test uses short ones so that
// files end by themselves.
const std::vector<std::string> kFive = { "a.wav", "b.wav", "c.wav", "d.wav", "e.wav" };

// The order the shuffle gives for a seed: draws at random from the items not yet drawn,
// at most 200 at a time, each round appended behind the rest.
std::vector<std::string> ShuffledForSeed(std::vector<std::string> items, time_t seed)
{
    // The same seed repeats the same rand sequence, but the orders agree only if the loop below
    // also draws equally often and with the same divisors as the player.
    srand(unsigned(seed));
    size_t left = items.size();
    while (left > 0) {
        std::vector<std::string> drawn;
        // The undrawn items stay at the front and drawn rounds are appended behind them, so an
        // index below left cannot hit an item twice. With 250 items the first round draws 200 and
        // appends them behind the remaining 50; the second draws those 50, which end up last.
        while (left > 0 && drawn.size() < MAX_PLAYLIST) {
            size_t r = size_t(rand() % int(left));
            drawn.push_back(items[r]);
            items.erase(items.begin() + std::ptrdiff_t(r));
            left--;
        }
        items.insert(items.end(), drawn.begin(), drawn.end());
    }
    return items;
}

// Runs press() until it falls within one second of the clock; that second, or -1.
time_t PressWithinOneSecond(const std::function<void()>& press)
{
    // A press that crosses into the next second leaves open which second became the seed, so it is
    // repeated, up to five times. The callback can therefore run more than once and has to leave
    // the player ready for another run.
    for (int attempt = 0; attempt < 5; ++attempt) {
        time_t before = time(nullptr);
        press();
        if (time(nullptr) == before)
            return before;
    }
    return -1;
}

}

TEST(PlaySequencing, PlayWithNothingSelectedEmptiesTheQueueAndChangesNothingElse)
{
    PlaySession session;
    session.WriteTones({ "a.wav", "b.wav" }, kLongMs);
    session.WriteSettings(0, 0, { "a.wav", "b.wav" }, {});
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        // Makes sure there is something to empty; otherwise the check after PLAY would also pass
        // on a queue that had been empty all along.
        ASSERT_EQ(Queue(hDlg).size(), 2u) << "the start-up load leaves its lines in the queue";
        // A mask that no handler would set, to see that PLAY leaves the buttons alone.
        dlg.SetPlayButtons(PLAYBTN_PLAY | PLAYBTN_NEXT);

        vorn::testing::Click(hDlg, IDC_PLAY);
        vorn::testing::PumpFor(300);

        EXPECT_TRUE(Queue(hDlg).empty());
        EXPECT_EQ(ButtonMask(hDlg), PLAYBTN_PLAY | PLAYBTN_NEXT);
        EXPECT_EQ(dlg.m_player.m_wDeviceID, 0u);
        EXPECT_TRUE(dlg.m_starts.empty());
        EXPECT_EQ(dlg.m_nNotifies, 0);
        EXPECT_TRUE(std::string(dlg.m_strBanner).empty());
        EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
    });
}

TEST(PlaySequencing, TheQueueIsTheSelectionInListOrderUnlessRandomIsExactlyOne)
{
    // The values 2 and -1 would shuffle if the option were merely tested for being nonzero, so
    // they pin the comparison to exactly 1.
    for (int random : { 0, 2, -1 }) {
        SCOPED_TRACE("random option " + std::to_string(random));
        PlaySession session;
        session.WriteTones(kFive, kLongMs);
        session.WriteSettings(0, random, kFive, { "b.wav", "c.wav", "e.wav" });
        session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
            vorn::testing::Click(hDlg, IDC_PLAY);

            EXPECT_EQ(Queue(hDlg), session.Paths({ "b.wav", "c.wav", "e.wav" }));
            ASSERT_EQ(dlg.m_starts.size(), 1u);
            EXPECT_EQ(dlg.m_starts[0].path, session.Path("b.wav"));
            EXPECT_EQ(dlg.m_nQueuePos, 0);
            EXPECT_EQ(std::string(dlg.m_strBanner), "b.wav");
            EXPECT_EQ(ButtonMask(hDlg), kPlayingMask);
        });
    }
}

TEST(PlaySequencing, RandomOneShufflesBySecondAndTwoPressesInOneSecondAgree)
{
    PlaySession session;
    session.WriteTones(kFive, kLongMs);
    session.WriteSettings(0, 1, kFive, { "a.wav", "c.wav", "d.wav" });
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        std::vector<std::string> first, second;
        std::string firstStarted, secondStarted;
        // Gives an empty string when nothing has started, since back() on an empty vector is
        // undefined.
        auto lastStarted = [&] { return dlg.m_starts.empty() ? std::string() : dlg.m_starts.back().path; };
        // Both PLAY clicks have to fall in one second to get the same seed, so the whole run of
        // PLAY, STOP, PLAY, STOP is one press. A repeated run overwrites the queues and names of
        // the one before.
        time_t secondOfPresses = PressWithinOneSecond([&] {
            vorn::testing::Click(hDlg, IDC_PLAY);
            first = Queue(hDlg);
            firstStarted = lastStarted();
            int notifies = dlg.m_nNotifies;
            vorn::testing::Click(hDlg, IDC_STOP);
            ASSERT_TRUE(WaitForNotifies(dlg, notifies + 1));
            vorn::testing::Click(hDlg, IDC_PLAY);
            second = Queue(hDlg);
            secondStarted = lastStarted();
            notifies = dlg.m_nNotifies;
            // Ends the run stopped, so that a repeat can begin with PLAY again.
            vorn::testing::Click(hDlg, IDC_STOP);
            ASSERT_TRUE(WaitForNotifies(dlg, notifies + 1));
        });
        ASSERT_NE(secondOfPresses, -1) << "no two presses fell within one second";

        std::vector<std::string> expected = ShuffledForSeed(session.Paths({ "a.wav", "c.wav", "d.wav" }), secondOfPresses);
        EXPECT_EQ(first, expected);
        EXPECT_EQ(second, first);
        EXPECT_EQ(firstStarted, expected[0]);
        EXPECT_EQ(secondStarted, expected[0]);
    });
}

// The playlist keeps to 200 entries; filled past that behind its back, PLAY still shuffles
// every entry into the queue.
TEST(PlaySequencing, AShuffleOfMoreThanTheBufferTakesEveryEntry)
{
    PlaySession session;
    session.WriteSettings(0, 1, {}, {});
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        std::vector<std::string> paths;
        for (int i = 0; i < 250; ++i) {
            // Counting from 1000 keeps the numbers at four digits, n1000 to n1249. Their sorted
            // order is then the order of creation, which the comparison with paths below needs.
            std::string name = "n" + std::to_string(1000 + i) + ".wav";
            paths.push_back(session.Path(name));
            // Line i of the path list belongs to line i of the name list, so each file is added to
            // both.
            dlg.m_listPath.AddString(paths.back().c_str());
            dlg.m_listName.AddString(name.c_str());
            dlg.m_listName.SetSel(i, TRUE);
        }

        time_t secondOfPress = PressWithinOneSecond([&] { vorn::testing::Click(hDlg, IDC_PLAY); });
        ASSERT_NE(secondOfPress, -1);

        std::vector<std::string> queue = Queue(hDlg);
        EXPECT_EQ(queue, ShuffledForSeed(paths, secondOfPress));
        // Sorting gives a check that does not depend on ShuffledForSeed: all 250 entries are there
        // once, none lost or doubled between the two rounds.
        std::sort(queue.begin(), queue.end());
        EXPECT_EQ(queue, paths);
        // None of those files exists: each press reported its first entry once.
        EXPECT_FALSE(vorn::testing::MessageBoxes().empty());
    });
}

TEST(PlaySequencing, AfterTheLastEntryTheFirstFollows)
{
    // The marked entries form the selection, and starts is the expected log from PLAY on. Seven
    // starts for three entries pass the end of the queue twice, after the third and after the
    // sixth.
    struct WrapCase {
        const char* title;
        std::vector<std::string> marked;
        std::vector<std::string> starts;
    };
    const WrapCase cases[] = {
        { "three entries", { "a.wav", "b.wav", "d.wav" }, { "a.wav", "b.wav", "d.wav", "a.wav", "b.wav", "d.wav", "a.wav" } },
        { "a single entry repeats", { "c.wav" }, { "c.wav", "c.wav", "c.wav", "c.wav" } },
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.title);
        PlaySession session;
        session.WriteTones(kFive, kShortMs);
        session.WriteSettings(0, 0, kFive, c.marked);
        session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
            vorn::testing::Click(hDlg, IDC_PLAY);
            ASSERT_TRUE(WaitForStarts(dlg, c.starts.size()));

            std::vector<std::string> names = dlg.StartedNames();
            // Short tones keep the queue running, so the log may already be longer than the case
            // lists.
            names.resize(c.starts.size());
            EXPECT_EQ(names, c.starts);
            EXPECT_EQ(ButtonMask(hDlg), kPlayingMask);
            EXPECT_EQ(dlg.m_nPlayCmd, PLAYCMD_NONE);
            EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
        });
    }
}

TEST(PlaySequencing, PreAndNextMoveOneEntryAndWrapAtBothEnds)
{
    // The steps share one session and each goes on from where the last one ended, so starts and
    // pos hold only in the order of the table.
    struct Step {
        int button;
        const char* starts;
        int pos;
    };
    // PRE from the first goes to the last, NEXT from the last to the first, and PRE
    // never starts the entry that is playing again.
    const Step steps[] = {
        { IDC_PRE, "c.wav", 2 },
        { IDC_PRE, "b.wav", 1 },
        { IDC_PRE, "a.wav", 0 },
        { IDC_NEXT, "b.wav", 1 },
        { IDC_NEXT, "c.wav", 2 },
        { IDC_NEXT, "a.wav", 0 },
    };
    PlaySession session;
    session.WriteTones({ "a.wav", "b.wav", "c.wav" }, kLongMs);
    session.WriteSettings(0, 0, { "a.wav", "b.wav", "c.wav" }, { "a.wav", "b.wav", "c.wav" });
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_EQ(dlg.StartedNames(), std::vector<std::string> { "a.wav" });
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.button == IDC_PRE ? "PRE" : "NEXT") + " to " + step.starts);
            size_t before = dlg.m_starts.size();
            vorn::testing::Click(hDlg, step.button);
            // Checked before any wait: the buttons show the playing state even while the change to
            // the other file is still under way.
            EXPECT_EQ(ButtonMask(hDlg), kPlayingMask);
            ASSERT_TRUE(WaitForStarts(dlg, before + 1));
            // A second start caused by the same click would arrive during this pump and break the
            // exact count below.
            vorn::testing::PumpFor(50);

            EXPECT_EQ(dlg.m_starts.size(), before + 1);
            EXPECT_EQ(dlg.StartedNames().back(), step.starts);
            EXPECT_EQ(dlg.m_nQueuePos, step.pos);
            EXPECT_EQ(std::string(dlg.m_strBanner), step.starts);
            EXPECT_EQ(dlg.m_nPlayCmd, PLAYCMD_NONE);
        }
        // One notification for each of the six steps. PLAY adds none, as nothing was open before
        // it.
        EXPECT_EQ(dlg.m_nNotifies, int(std::size(steps)));
    });
}

// Files of one frame each follow one another as fast as the window takes their notices
// (what that costs is bench_audio_playback's figure): each still gets its own notice, in
// the queue's order, and the window still answers its timer and a click behind them.
TEST(PlaySequencing, AQueueOfOneFrameFilesGivesEachItsNoticeAndTheWindowAnswers)
{
    const std::vector<std::string> three = { "a.wav", "b.wav", "c.wav" };
    PlaySession session;
    for (const std::string& name : three)
        vorn::test::WriteToneFrames(session.Path(name), 440, 1, 44100);
    session.WriteSettings(0, 0, three, three);
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        QueuedClicker clicker(hDlg);
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_TRUE(WaitForStarts(dlg, 300));
        int tick = dlg.m_nTick;
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_nTick >= tick + 3; }, kWaitMs))
            << "the timer starved behind the notices";
        clicker.Click(IDC_STOP);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return ButtonMask(hDlg) == kStoppedMask; }, kWaitMs))
            << "STOP was not answered";
        vorn::testing::PumpFor(200);

        std::vector<std::string> names = dlg.StartedNames();
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(names[i], three[i % 3]) << "start " << i;
        // One notice ended each file that was started, the last one by the STOP.
        EXPECT_EQ(dlg.m_nNotifies, int(names.size()));
        EXPECT_EQ(dlg.m_nPlayCmd, PLAYCMD_STOP);
        EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
    });
}
