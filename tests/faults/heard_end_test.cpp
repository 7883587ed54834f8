// The end of a file is told to the window when it is heard, through the sound server
// output, on PulseAudio and on PipeWire: NEXT and PRE pressed 100 ms before the audible end still act on the file being
// heard, and the banner shows the next title about when its sound begins. Positions are
// read off the server's monitor, recorded bit for bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "tests/support/sound/disk_capture.h"
#include "tests/support/sound_servers/missed_cycles_retry.h"
#include "tests/support/sound_servers/server_under_test.h"
#include "tests/support/sound_servers/sound_server.h"
#include "watched_player.h"

namespace {

using namespace vorn::test::faults;
using vorn::test::ServerCase;
using vorn::test::ServerKind;
using vorn::test::SoundServer;

constexpr int kRate = 44100;
constexpr double kSeconds = 0.8;
constexpr size_t kFileFrames = size_t(kRate * kSeconds);
// The monitor's recorder takes fragments of 5 ms, so that its file is a close clock of what
// is heard: with 20 ms ones, PipeWire's graph ran at blocks of 1,024 frames and handed the
// monitor on a block at a time, and a notice 50 ms ahead of the end by the server's clock
// measured 67-87 ms here. What it has written lags what is heard by up to this.
constexpr int kRecorderFragmentMs = 5;
constexpr size_t kRecorderLag = kRate * 40 / 1000;

class HeardEnd : public ::testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override
    {
        ServerKind kind = GetParam().kind;
        if (std::string why = SoundServer::WhyNotInstalled(kind); !why.empty())
            GTEST_SKIP() << why;
        if (std::string why = SoundServer::WhyNotKeepingTime(kind); !why.empty())
            GTEST_SKIP() << why;
        m_server = SoundServer::Make(kind, m_wd.Path(), kRate);
        ASSERT_TRUE(m_server->Start()) << m_server->Log();
        if (std::string why = m_server->WhyNotKeepingTime(); !why.empty())
            GTEST_SKIP() << why;
        if (GetParam().quantum > 0) {
            ASSERT_TRUE(m_server->ForceQuantum(GetParam().quantum)) << m_server->Log();
        }
        m_server->UseForThisProcess();
        setenv("VORN_AUDIO", "pulse", 1);
        ASSERT_TRUE(m_server->StartRecording(m_capture.Path(), kRecorderFragmentMs));
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return m_capture.FramesWritten() > kRate / 10; }, kWaitMs));
        for (const char* name : { "a.wav", "b.wav", "c.wav" })
            m_files.push_back(vorn::test::WriteNoiseWav(m_wd.File(name), { "S16", SF_FORMAT_PCM_16 }, 2, kRate,
                kFileFrames, uint32_t(m_files.size() + 1)));
    }

    // Whose a late or lost frame was: the server's log tells of each stream that ran dry
    // and each time its graph ran late.
    void TearDown() override
    {
        if (HasFailure() && m_server)
            std::printf("The server's underruns and xruns:\n%s", m_server->TimingFaults().c_str());
    }

    // The window started on the three files, selected, playing, with body run in it; once
    // more when it failed while the server missed cycles (missed_cycles_retry.h). Each try
    // starts from the settings file as written here: the close saves it read-only.
    void PlayTheThree(const std::function<void(WatchedPlayerDlg&, HWND)>& body)
    {
        vorn::test::PlayTwiceIfTheServerMissedCycles(*m_server, [&] {
            std::filesystem::remove(m_wd.File("vrn.x"));
            ASSERT_TRUE(m_wd.Write("vrn.x",
                SettingsSelecting({ m_wd.File("a.wav"), m_wd.File("b.wav"), m_wd.File("c.wav") }, true)));
            WatchedPlayerDlg dlg;
            RunPlayer(dlg, [&](HWND hDlg) { body(dlg, hDlg); });
        });
    }

    // Where the file's first frame was recorded, searching from frame from.
    size_t StartOf(const vorn::test::WavFixture& file, size_t from)
    {
        std::vector<float> recorded = m_capture.Read(from, m_capture.FramesWritten() - from, 0);
        for (size_t i = 0; i + 1 < recorded.size(); i += 2) {
            if (recorded[i] == file.deviceSamples[0] && recorded[i + 1] == file.deviceSamples[1])
                return from + i / 2;
        }
        return size_t(-1);
    }

    // Plays until 100 ms before the audible end of the first entry, then presses button.
    void PressBeforeTheEnd(WatchedPlayerDlg& dlg, HWND hDlg, int button)
    {
        size_t mark = m_capture.FramesWritten();
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.IsPlaying(); }, kWaitMs));
        size_t start = m_capture.WaitForSound(mark, kWaitMs);
        ASSERT_NE(start, size_t(-1));
        size_t end = start + kFileFrames;
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return m_capture.FramesWritten() + kRecorderLag >= end - kRate / 10; }, kWaitMs));
        ASSERT_TRUE(dlg.m_notifyCodes.empty()) << "the end was told before it was heard";
        vorn::testing::Click(hDlg, button);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_notifyCodes.size() == 1 && dlg.IsPlaying(); }, kWaitMs));
        EXPECT_EQ(dlg.m_notifyCodes[0], WPARAM(MCI_NOTIFY_ABORTED));
    }

    // The banner's lead over the sound of the second title, at most: what the recorder had
    // written when the title changed is no later than what was heard then.
    void MeasureBannerLead(WatchedPlayerDlg& dlg, double* leadMs)
    {
        size_t mark = m_capture.FramesWritten();
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_strBanner == "a.wav"; }, kWaitMs));
        size_t changedAt = 0;
        ASSERT_TRUE(vorn::testing::PumpUntil([&] {
            changedAt = m_capture.FramesWritten();
            return dlg.m_strBanner == "b.wav";
        }, kWaitMs));
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return m_capture.FramesWritten() > changedAt + kRate / 2; }, kWaitMs));
        size_t bStart = StartOf(m_files[1], mark);
        ASSERT_NE(bStart, size_t(-1)) << "b.wav was not heard";
        EXPECT_EQ(bStart, StartOf(m_files[0], mark) + kFileFrames) << "a gap between a.wav and b.wav";
        *leadMs = (double(bStart) - double(changedAt)) * 1000 / kRate;
        std::printf("banner changed at most %.1f ms before b.wav was heard\n", *leadMs);
    }

    WorkDir m_wd { "heard-end" };
    std::unique_ptr<SoundServer> m_server;
    vorn::test::CaptureFile m_capture { m_wd.File("monitor.raw") };
    std::vector<vorn::test::WavFixture> m_files;
};

TEST_P(HeardEnd, NextPressedJustBeforeTheEndGoesToTheFileAfterTheOneHeard)
{
    PlayTheThree([&](WatchedPlayerDlg& dlg, HWND hDlg) {
        PressBeforeTheEnd(dlg, hDlg, IDC_NEXT);
        EXPECT_EQ(dlg.m_nQueuePos, 1) << "NEXT skipped the second entry";
    });
}

TEST_P(HeardEnd, PrePressedJustBeforeTheEndOfTheFirstGoesToTheLast)
{
    PlayTheThree([&](WatchedPlayerDlg& dlg, HWND hDlg) {
        PressBeforeTheEnd(dlg, hDlg, IDC_PRE);
        EXPECT_EQ(dlg.m_nQueuePos, 2) << "PRE restarted the first entry";
    });
}

TEST_P(HeardEnd, TheBannerShowsTheNextTitleWhenItsSoundBegins)
{
    PlayTheThree([&](WatchedPlayerDlg& dlg, HWND) {
        double leadMs = 0;
        MeasureBannerLead(dlg, &leadMs);
        EXPECT_LT(leadMs, 60) << "the title changed long before its sound";
    });
}

INSTANTIATE_TEST_SUITE_P(Servers, HeardEnd, ::testing::ValuesIn(vorn::test::ServerCases(kRate)),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return vorn::test::CaseName(info.param); });

// PipeWire's graph at its largest quantum reads 2,048 frames at once: the next file's
// first frames go a block ahead, and the recorder is handed the monitor a block at a
// time, so the banner may lead by two blocks more than at the graph's own quantum.
class HeardEndAtALargeQuantum : public HeardEnd { };

TEST_P(HeardEndAtALargeQuantum, TheBannerShowsTheNextTitleWithinTwoBlocksOfItsSound)
{
    PlayTheThree([&](WatchedPlayerDlg& dlg, HWND) {
        double leadMs = 0;
        MeasureBannerLead(dlg, &leadMs);
        EXPECT_LT(leadMs, 60 + 2 * 2048 * 1000.0 / kRate) << "the title changed long before its sound";
    });
}

INSTANTIATE_TEST_SUITE_P(Servers, HeardEndAtALargeQuantum, ::testing::Values(ServerCase { ServerKind::PipeWire, kRate, 2048 }),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return vorn::test::CaseName(info.param); });

}
