// Sound files that are not what they claim, on the running main window with the dummy
// driver: one cut short while it plays, ones that are no WAV at all, one whose header
// claims more data than the file holds. Each play ends or an error box says why;
// nothing hangs, and the window closes as always.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "watched_player.h"

namespace {

using namespace vorn::test::faults;

// A file cut to keptBytes while it is being played. opensAgain picks which of two outcomes the
// test expects when the queue comes back to it.
struct TruncationCase {
    const char* name;
    off_t keptBytes;  // of the 44-byte header and the data behind it
    // The cut file at the wrap-around: whether it still opens as a WAV.
    bool opensAgain;
};

// gtest finds this through argument-dependent lookup and reports the case by its name instead of
// dumping the struct's bytes.
void PrintTo(const TruncationCase& value, std::ostream* out)
{
    *out << value.name;
}

class TruncatedWhilePlaying : public ::testing::TestWithParam<TruncationCase> { };

// a.wav is met twice: cut while it plays, then opened afresh after b.wav. A failing ASSERT_
// returns from the lambda only, not from the test body around RunPlayer.
TEST_P(TruncatedWhilePlaying, ThePlayEndsAndTheQueueGoesOn)
{
    const TruncationCase& cut = GetParam();
    WorkDir wd("truncated");
    // 20 seconds outlast the 400 ms played before the cut by far, so a.wav cannot reach its
    // natural end first; the short b.wav brings the wrap-around soon.
    WriteNoise(wd.File("a.wav"), 20, 1);
    WriteNoise(wd.File("b.wav"), 0.3, 2);
    wd.Write("vrn.x", SettingsSelecting({ wd.File("a.wav"), wd.File("b.wav") }, true));

    vorn::testing::ClearMessageBoxes();
    WatchedPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND) {
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.IsPlaying(); }, kWaitMs));
        vorn::testing::PumpFor(400);
        ASSERT_TRUE(dlg.m_notifyCodes.empty());

        // truncate shortens the file in place, on the same inode, so a descriptor already open on
        // it sees the cut too.
        ASSERT_EQ(truncate(wd.File("a.wav").c_str(), cut.keptBytes), 0);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return !dlg.m_notifyCodes.empty(); }, kWaitMs)) << "a.wav never ended";
        // A successful or a failed end will do; an aborted one is what a play stopped by a button
        // reports.
        EXPECT_NE(dlg.m_notifyCodes[0], WPARAM(MCI_NOTIFY_ABORTED));
        EXPECT_EQ(dlg.m_nQueuePos, 1) << "b.wav did not follow";

        // b.wav ends, and the queue wraps to what is left of a.wav.
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_notifyCodes.size() >= 2; }, kWaitMs));
        vorn::testing::PumpFor(300);
        if (cut.opensAgain) {
            // The streamed text is evaluated only when the check fails, and then there is a box to
            // index.
            EXPECT_TRUE(vorn::testing::MessageBoxes().empty()) << vorn::testing::MessageBoxes()[0].text;
            EXPECT_TRUE(dlg.IsPlaying());
        } else {
            // The queue has moved on to a.wav although its start failed, so the position reads 0
            // with nothing playing.
            EXPECT_EQ(dlg.m_nQueuePos, 0);
            ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
            EXPECT_EQ(vorn::testing::MessageBoxes()[0].text, MciErrorText(MCIERR_INVALID_FILE));
            EXPECT_FALSE(dlg.IsPlaying());
        }
    });
    EXPECT_FALSE(wd.Read("vrn.x").empty()) << "the close did not save";
}

// The last case keeps 44 + 176400 + 3 = 176447 bytes: the header, one second of 4-byte frames, and
// three bytes of a frame that is never completed.
INSTANTIATE_TEST_SUITE_P(Cuts, TruncatedWhilePlaying,
    ::testing::Values(TruncationCase { "ToNothing", 0, false }, TruncationCase { "ToTheHeader", 44, true },
        TruncationCase { "InsideAFrame", 44 + 44100 * 4 + 3, true }),
    [](const ::testing::TestParamInfo<TruncationCase>& info) { return std::string(info.param.name); });

// The bytes of a 16-bit stereo file of frames frames whose header says claimedFrames.
std::string WavClaiming(uint32_t frames, uint32_t claimedFrames)
{
    // WAV numbers are little-endian whatever the host: 44100, which is 0xAC44, becomes the bytes
    // 44 AC 00 00.
    auto u32 = [](uint32_t v) { return std::string { char(v), char(v >> 8), char(v >> 16), char(v >> 24) }; };
    auto u16 = [](uint16_t v) { return std::string { char(v), char(v >> 8) }; };
    // Both sizes follow the claim, not the content. 2646000 claimed frames give a data size of
    // 10584000 and a RIFF size of 10584036, the 36 being the header bytes behind the RIFF size
    // field.
    std::string bytes = "RIFF" + u32(36 + claimedFrames * 4) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(2)
        + u32(44100) + u32(44100 * 4) + u16(4) + u16(16) + "data" + u32(claimedFrames * 4);
    // Two samples per frame, with values from 1000 to 2999, so none of the sound is silence.
    for (uint32_t i = 0; i < frames * 2; i++)
        bytes += u16(uint16_t(1000 + i % 2000));
    return bytes;
}

TEST(ClaimsMoreData, PlaysWhatIsThereAndTheNextFollows)
{
    WorkDir wd("claims-more");
    // 8820 real frames, 0.2 seconds, under a header that claims a minute.
    wd.Write("a.wav", WavClaiming(44100 / 5, 44100 * 60));
    WriteNoise(wd.File("b.wav"), 20, 2);
    wd.Write("vrn.x", SettingsSelecting({ wd.File("a.wav"), wd.File("b.wav") }, true));

    vorn::testing::ClearMessageBoxes();
    WatchedPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND) {
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return !dlg.m_notifyCodes.empty(); }, kWaitMs)) << "a.wav never ended";
        // Running out of data before the claimed length counts as an ordinary end, not as a
        // failure.
        EXPECT_EQ(dlg.m_notifyCodes[0], WPARAM(MCI_NOTIFY_SUCCESSFUL));
        vorn::testing::PumpFor(200);
        EXPECT_EQ(dlg.m_nQueuePos, 1);
        EXPECT_TRUE(dlg.IsPlaying());
        EXPECT_TRUE(vorn::testing::MessageBoxes().empty()) << vorn::testing::MessageBoxes()[0].text;
    });
}

struct NotAWavCase {
    const char* name;
    void (*make)(const std::string& path);
};

void PrintTo(const NotAWavCase& value, std::ostream* out)
{
    *out << value.name;
}

class NotAWav : public ::testing::TestWithParam<NotAWavCase> { };

// Auto-play is off here, so the click is the one thing that starts a play.
TEST_P(NotAWav, PlayShowsOneBoxAndHalts)
{
    WorkDir wd("not-a-wav");
    GetParam().make(wd.File("x.wav"));
    WriteNoise(wd.File("y.wav"), 0.2, 2);
    wd.Write("vrn.x", SettingsSelecting({ wd.File("x.wav"), wd.File("y.wav") }, false));

    vorn::testing::ClearMessageBoxes();
    WatchedPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        vorn::testing::Click(hDlg, IDC_PLAY);
        // Longer than the 0.2 seconds of y.wav: had the queue gone on to it, its end would have
        // left a code in m_notifyCodes.
        vorn::testing::PumpFor(700);
        ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
        EXPECT_EQ(vorn::testing::MessageBoxes()[0].text, MciErrorText(MCIERR_INVALID_FILE));
        EXPECT_FALSE(dlg.IsPlaying());
        EXPECT_EQ(dlg.m_nQueuePos, 0) << "nothing follows a failed start";
        EXPECT_TRUE(dlg.m_notifyCodes.empty());
        EXPECT_TRUE(vorn::testing::IsEnabled(hDlg, IDC_PLAY));
    });
}

// HeaderOnly stops after 20 bytes, just behind the size field of the fmt chunk. AiffInside is
// sound audio in another container, refused despite its .wav name.
INSTANTIATE_TEST_SUITE_P(Files, NotAWav,
    ::testing::Values(
        NotAWavCase { "Text", [](const std::string& p) { std::ofstream(p) << "not a sound at all\n"; } },
        NotAWavCase { "Empty", [](const std::string& p) { std::ofstream(p).flush(); } },
        NotAWavCase { "HeaderOnly", [](const std::string& p) { std::ofstream(p, std::ios::binary) << WavClaiming(0, 1).substr(0, 20); } },
        NotAWavCase { "Directory", [](const std::string& p) { std::filesystem::create_directory(p); } },
        NotAWavCase { "AiffInside",
            [](const std::string& p) { vorn::test::WriteNoiseWav(p, { "AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16 }, 2, 44100, 4410, 3); } }),
    [](const ::testing::TestParamInfo<NotAWavCase>& info) { return std::string(info.param.name); });

}
