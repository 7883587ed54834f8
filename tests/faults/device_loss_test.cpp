// The sound device goes away while a file plays: a sound server of the test's own
// (PulseAudio, PipeWire) is killed under the running main window. The play ends with a failure notification, the
// window moves on to the next entry as for any end, finds no device there, says so once
// and halts with PLAY at hand; the close still completes. With the server back, PLAY
// plays again.
#include <gtest/gtest.h>

#include "tests/support/sound_servers/sound_server.h"
#include "watched_player.h"

namespace {

using namespace vorn::test::faults;
using vorn::test::ServerKind;
using vorn::test::SoundServer;

class SoundDeviceLoss : public ::testing::TestWithParam<ServerKind> { };

TEST_P(SoundDeviceLoss, KilledServerEndsThePlayWithAFailureAndTheNextStartSaysSoOnce)
{
    if (std::string why = SoundServer::WhyNotInstalled(GetParam()); !why.empty())
        GTEST_SKIP() << why;
    WorkDir wd("device-loss");
    std::unique_ptr<SoundServer> owned = SoundServer::Make(GetParam(), wd.Path());
    SoundServer& server = *owned;
    ASSERT_TRUE(server.Start()) << server.Log();
    server.UseForThisProcess();

    WriteNoise(wd.File("a.wav"), 30, 1);
    WriteNoise(wd.File("b.wav"), 30, 2);
    wd.Write("vrn.x", SettingsSelecting({ wd.File("a.wav"), wd.File("b.wav") }, true));

    vorn::testing::ClearMessageBoxes();
    WatchedPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.IsPlaying(); }, kWaitMs)) << "auto-play did not start a.wav";
        vorn::testing::PumpFor(300);
        ASSERT_TRUE(dlg.m_notifyCodes.empty()) << "a.wav did not play";
        ASSERT_EQ(server.PlayingStreams(), 1) << "a.wav does not play through the server";
        ASSERT_TRUE(vorn::testing::MessageBoxes().empty()) << vorn::testing::MessageBoxes()[0].text;

        server.Kill();
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return !dlg.m_notifyCodes.empty(); }, kWaitMs)) << "the play never ended";
        EXPECT_EQ(dlg.m_notifyCodes[0], WPARAM(MCI_NOTIFY_FAILURE));

        // As for any end: the next entry is started, and its start finds no device.
        ASSERT_TRUE(vorn::testing::PumpUntil([] { return !vorn::testing::MessageBoxes().empty(); }, kWaitMs));
        vorn::testing::PumpFor(500);
        ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
        EXPECT_EQ(vorn::testing::MessageBoxes()[0].text, MciErrorText(MCIERR_NO_OUTPUT_DEVICE));
        EXPECT_EQ(dlg.m_nQueuePos, 1);
        EXPECT_FALSE(dlg.IsPlaying());
        EXPECT_EQ(dlg.m_notifyCodes.size(), 1u) << "nothing more follows a failed start";
        EXPECT_TRUE(vorn::testing::IsEnabled(hDlg, IDC_PLAY));

        // The device back: PLAY starts the queue again from its first entry.
        ASSERT_TRUE(server.Start()) << server.Log();
        vorn::testing::ClearMessageBoxes();
        vorn::testing::Click(hDlg, IDC_PLAY);
        vorn::testing::PumpFor(300);
        EXPECT_TRUE(vorn::testing::MessageBoxes().empty()) << vorn::testing::MessageBoxes()[0].text;
        EXPECT_TRUE(dlg.IsPlaying());
        EXPECT_EQ(dlg.m_nQueuePos, 0);
        EXPECT_EQ(dlg.m_notifyCodes.size(), 1u);
    });
    EXPECT_FALSE(wd.Read("vrn.x").empty()) << "the close did not save";
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundDeviceLoss, ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire),
    [](const ::testing::TestParamInfo<ServerKind>& info) { return vorn::test::ServerName(info.param); });

}
