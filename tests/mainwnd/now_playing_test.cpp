// What the main window tells the desktop's player controls (SetNowPlayingInfo): each start,
// move to another file and stop, with the file's path, length and rate and the actions
// possible, and never a gap between two files.
#include "play_fixture.h"

#include <nowplaying.h>

#include "platform/mci/now_playing.h"

using namespace vorn::test::mainwnd;

namespace {

const std::vector<std::string> kThree = { "a.wav", "b.wav", "c.wav" };

// Every state the layer is told of, from the first change after it starts recording.
class ToldStates {
public:
    ToldStates() { vorn::mci::SetNowPlayingWatcher([this] { m_states.push_back(vorn::mci::CurrentlyPlaying()); }); }
    ~ToldStates() { vorn::mci::SetNowPlayingWatcher(nullptr); }
    const std::vector<vorn::mci::NowPlaying>& States() const { return m_states; }

private:
    std::vector<vorn::mci::NowPlaying> m_states;
};

std::string NameOf(const vorn::mci::NowPlaying& state)
{
    return std::filesystem::path(state.strPath).filename().string();
}

bool WaitForState(const ToldStates& told, size_t n)
{
    return vorn::testing::PumpUntil([&] { return told.States().size() >= n; }, kWaitMs);
}

}

TEST(NowPlaying, StartsMovesAndStopsAreToldWithTheFilesLengthAndTheActionsPossible)
{
    PlaySession session;
    session.WriteTones(kThree, kLongMs);
    session.WriteSettings(0, 0, kThree, kThree);
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        EXPECT_FALSE(vorn::mci::CurrentlyPlaying().bPlaying);
        EXPECT_TRUE(vorn::mci::CurrentlyPlaying().bPlay);
        EXPECT_EQ(vorn::mci::HeardMicroseconds(), 0);
        ToldStates told;
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_TRUE(WaitForState(told, 1));
        const vorn::mci::NowPlaying playing = told.States()[0];
        EXPECT_TRUE(playing.bPlaying);
        EXPECT_EQ(playing.strPath, session.Path("a.wav"));
        EXPECT_EQ(playing.nFrames, uint64_t(kLongMs) * kToneRate / 1000);
        EXPECT_EQ(playing.nRate, kToneRate);
        EXPECT_FALSE(playing.bPlay);
        EXPECT_TRUE(playing.bStop && playing.bPre && playing.bNext);
        int64_t heard = vorn::mci::HeardMicroseconds();
        EXPECT_GE(heard, 0);
        EXPECT_LE(heard, int64_t(kLongMs) * 1000);

        // NEXT closes a.wav before b.wav opens: the desktop hears of b.wav, not of the gap.
        vorn::testing::Click(hDlg, IDC_NEXT);
        ASSERT_TRUE(WaitForState(told, 2));
        EXPECT_TRUE(told.States()[1].bPlaying);
        EXPECT_EQ(NameOf(told.States()[1]), "b.wav");
        EXPECT_NE(told.States()[1].nTrack, playing.nTrack);
        vorn::testing::Click(hDlg, IDC_PRE);
        ASSERT_TRUE(WaitForState(told, 3));
        EXPECT_EQ(NameOf(told.States()[2]), "a.wav");
        EXPECT_NE(told.States()[2].nTrack, playing.nTrack) << "a.wav again is another start";

        vorn::testing::Click(hDlg, IDC_STOP);
        ASSERT_TRUE(WaitForState(told, 4));
        vorn::testing::PumpFor(100);
        ASSERT_EQ(told.States().size(), 4u);
        const vorn::mci::NowPlaying stopped = told.States()[3];
        EXPECT_FALSE(stopped.bPlaying);
        EXPECT_TRUE(stopped.strPath.empty());
        EXPECT_TRUE(stopped.bPlay);
        EXPECT_FALSE(stopped.bStop || stopped.bPre || stopped.bNext);
        EXPECT_EQ(vorn::mci::HeardMicroseconds(), 0);
        EXPECT_EQ(dlg.StartedNames(), (std::vector<std::string> { "a.wav", "b.wav", "a.wav" }));
    });
}

// A file that cannot be opened is never told as playing: the failed start stops.
TEST(NowPlaying, AFailedStartIsToldAsStopped)
{
    PlaySession session;
    session.WriteTones({ "b.wav" }, kLongMs);
    session.WriteSettings(0, 0, { "a.wav", "b.wav" }, { "a.wav" });
    session.Run([&](LoggedPlayerDlg&, HWND hDlg) {
        ToldStates told;
        vorn::testing::Click(hDlg, IDC_PLAY);
        vorn::testing::PumpUntil([] { return !vorn::testing::MessageBoxes().empty(); }, kWaitMs);
        vorn::testing::PumpFor(100);
        for (const vorn::mci::NowPlaying& state : told.States())
            EXPECT_FALSE(state.bPlaying) << state.strPath;
        EXPECT_FALSE(vorn::mci::CurrentlyPlaying().bPlaying);
        EXPECT_TRUE(vorn::mci::CurrentlyPlaying().bPlay);
    });
}

// PLAY counts as possible only while it would start something: with an entry selected.
// Deleting the selection, or a drop (whose sort leaves nothing selected), takes it away;
// the user's selection gives it back.
TEST(NowPlaying, PlayIsPossibleOnlyWithSomethingSelected)
{
    PlaySession session;
    session.WriteTones(kThree, kLongMs);
    session.WriteSettings(0, 0, kThree, { "a.wav" });
    session.Run([&](LoggedPlayerDlg&, HWND hDlg) {
        EXPECT_TRUE(vorn::mci::CurrentlyPlaying().bPlay);
        vorn::testing::Click(hDlg, IDC_DELETE);
        EXPECT_FALSE(vorn::mci::CurrentlyPlaying().bPlay) << "nothing is selected after the delete";
        HWND hList = ::GetDlgItem(hDlg, IDC_LIST_NAME);
        vorn::testing::UserSelect(hList, { 0 });
        EXPECT_TRUE(vorn::mci::CurrentlyPlaying().bPlay);
        vorn::testing::DropFiles(hDlg, { session.Path("a.wav") });
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return vorn::testing::ListItems(hList).size() == 3; }));
        EXPECT_FALSE(vorn::mci::CurrentlyPlaying().bPlay) << "the drop's sort left nothing selected";
        EXPECT_TRUE(vorn::testing::IsEnabled(hDlg, IDC_PLAY)) << "the button itself stays as it was";
    });
}

TEST(NowPlaying, ACallWithoutItsBlockOrWithAnotherSizeIsRefused)
{
    vorn::mci::NowPlaying before = vorn::mci::CurrentlyPlaying();
    EXPECT_FALSE(SetNowPlayingInfo(nullptr));
    NOWPLAYINGINFO info = { sizeof info - 1, NPB_STOP, 7, "/x.wav" };
    EXPECT_FALSE(SetNowPlayingInfo(&info));
    EXPECT_EQ(vorn::mci::CurrentlyPlaying(), before);
}
