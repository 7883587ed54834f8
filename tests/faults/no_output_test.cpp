// No sound output at all: SDL's PulseAudio driver pointed at a server that does not exist,
// never one spawned on demand. Each PLAY shows one box that says so, starts nothing and
// leaves PLAY at hand; auto-play at start-up does the same once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "watched_player.h"

namespace {

using namespace vorn::test::faults;

class NoSoundOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(m_wd.File("client.conf")) << "autospawn = no\n";
        setenv("PULSE_CLIENTCONFIG", m_wd.File("client.conf").c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + m_wd.File("no-server")).c_str(), 1);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        WriteNoise(m_wd.File("a.wav"), 0.2, 1);
        WriteNoise(m_wd.File("b.wav"), 0.2, 2);
        vorn::testing::ClearMessageBoxes();
    }

    void ExpectBoxes(size_t count)
    {
        ASSERT_EQ(vorn::testing::MessageBoxes().size(), count);
        for (const vorn::testing::MessageBoxRecord& box : vorn::testing::MessageBoxes()) {
            EXPECT_EQ(box.text, MciErrorText(MCIERR_NO_OUTPUT_DEVICE));
            EXPECT_EQ(box.caption, std::string(AfxGetAppName()));
        }
    }

    WorkDir m_wd { "no-output" };
};

TEST_F(NoSoundOutput, EachPlayShowsOneBoxAndStartsNothing)
{
    m_wd.Write("vrn.x", SettingsSelecting({ m_wd.File("a.wav"), m_wd.File("b.wav") }, false));
    WatchedPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        for (size_t press = 1; press <= 2; press++) {
            vorn::testing::Click(hDlg, IDC_PLAY);
            vorn::testing::PumpFor(500);
            ExpectBoxes(press);
            EXPECT_FALSE(dlg.IsPlaying());
            EXPECT_TRUE(vorn::testing::IsEnabled(hDlg, IDC_PLAY)) << "after press " << press;
        }
        EXPECT_TRUE(dlg.m_notifyCodes.empty());
    });
}

TEST_F(NoSoundOutput, AutoPlayAtStartUpShowsOneBox)
{
    m_wd.Write("vrn.x", SettingsSelecting({ m_wd.File("a.wav"), m_wd.File("b.wav") }, true));
    WatchedPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        ASSERT_TRUE(vorn::testing::PumpUntil([] { return !vorn::testing::MessageBoxes().empty(); }, kWaitMs));
        vorn::testing::PumpFor(700);
        ExpectBoxes(1);
        EXPECT_FALSE(dlg.IsPlaying());
        EXPECT_TRUE(vorn::testing::IsEnabled(hDlg, IDC_PLAY));
        EXPECT_TRUE(dlg.m_notifyCodes.empty());
    });
}

}
