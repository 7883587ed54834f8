// The sound server is there but stopped (SIGSTOP) before the first PLAY: the window goes on
// handling its messages while that PLAY waits for the server's answer, the failure is told
// once, and a second PLAY while the server stays stopped is refused at once, without a
// second wait. Checked by the order in which the window handled things, not by times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/sound_servers/sound_server.h"
#include "watched_player.h"

namespace {

using namespace vorn::test::faults;
using vorn::test::ServerKind;
using vorn::test::SoundServer;

// Well above the window's own messages.
constexpr UINT kPostedMessage = WM_USER + 0x2100;

// The main window, with a record of the order of what it handled.
class OrderedPlayerDlg : public WatchedPlayerDlg {
public:
    std::vector<std::string> m_events;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kPostedMessage) {
            m_events.push_back("posted");
            return 0;
        }
        bool play = message == WM_COMMAND && LOWORD(wParam) == IDC_PLAY;
        if (play)
            m_events.push_back("play");
        if (message == MM_MCINOTIFY)
            m_events.push_back(wParam == MCI_NOTIFY_FAILURE ? "failure" : "notify");
        LRESULT result = WatchedPlayerDlg::WindowProc(message, wParam, lParam);
        if (play)
            m_events.push_back("play done");
        return result;
    }

    size_t Count(const std::string& what) const { return size_t(std::count(m_events.begin(), m_events.end(), what)); }
    std::string Order() const
    {
        std::string all;
        for (const std::string& e : m_events)
            all += (all.empty() ? "" : ", ") + e;
        return all;
    }
};

class StoppedServer : public ::testing::TestWithParam<ServerKind> { };

TEST_P(StoppedServer, TheWindowAnswersWhileTheFirstPlayWaitsAndTheFailureIsToldOnce)
{
    if (std::string why = SoundServer::WhyNotInstalled(GetParam()); !why.empty())
        GTEST_SKIP() << why;
    WorkDir wd("stopped-server");
    std::unique_ptr<SoundServer> server = SoundServer::Make(GetParam(), wd.Path());
    ASSERT_TRUE(server->Start()) << server->Log();
    server->UseForThisProcess();
    setenv("VORN_AUDIO", "pulse", 1);
    WriteNoise(wd.File("a.wav"), 2, 1);
    WriteNoise(wd.File("b.wav"), 2, 2);
    wd.Write("vrn.x", SettingsSelecting({ wd.File("a.wav"), wd.File("b.wav") }, false));

    vorn::testing::ClearMessageBoxes();
    OrderedPlayerDlg dlg;
    vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) { dlg.m_events.push_back("box"); });
    server->Freeze();
    RunPlayer(dlg, [&](HWND hDlg) {
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.Count("play done") == 1; }, kWaitMs));
        // Posted once the PLAY has been handled, and again at every message it handles:
        // a window that waited for the server would handle none of them before the failure.
        ::PostMessage(hDlg, kPostedMessage, 0, 0);
        ASSERT_TRUE(vorn::testing::PumpUntil([] { return !vorn::testing::MessageBoxes().empty(); }, kWaitMs))
            << "the failure was never told: " << dlg.Order();
        vorn::testing::PumpFor(500);
        ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u) << dlg.Order();
        EXPECT_EQ(vorn::testing::MessageBoxes()[0].text, MciErrorText(MCIERR_NO_OUTPUT_DEVICE));
        auto at = [&](const std::string& what) {
            return std::find(dlg.m_events.begin(), dlg.m_events.end(), what) - dlg.m_events.begin();
        };
        EXPECT_LT(at("posted"), at("failure")) << "the window waited on the server: " << dlg.Order();
        EXPECT_LT(at("failure"), at("box")) << dlg.Order();
        EXPECT_FALSE(dlg.IsPlaying());
        EXPECT_TRUE(vorn::testing::IsEnabled(hDlg, IDC_PLAY));

        // Still stopped: the next PLAY is refused within its own handling, with no play
        // started to fail later.
        dlg.m_events.clear();
        vorn::testing::ClearMessageBoxes();
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.Count("play done") == 1; }, kWaitMs));
        vorn::testing::PumpFor(1500);
        EXPECT_EQ((std::vector<std::string> { "play", "box", "play done" }), dlg.m_events) << dlg.Order();
        ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
        EXPECT_EQ(vorn::testing::MessageBoxes()[0].text, MciErrorText(MCIERR_NO_OUTPUT_DEVICE));
        EXPECT_FALSE(dlg.IsPlaying());
    });
    vorn::testing::OnMessageBox(nullptr);
    server->Thaw();
}

INSTANTIATE_TEST_SUITE_P(Servers, StoppedServer, ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire),
    [](const ::testing::TestParamInfo<ServerKind>& info) { return vorn::test::ServerName(info.param); });

}
