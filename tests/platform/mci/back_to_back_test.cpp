// A window that closes one element and opens the next on each notification hears its
// files back to back, sample for sample (SDL's disk driver records what was played).
#include <gtest/gtest.h>
#include <sndfile.h>

#include "tests/support/sound/disk_capture.h"
#include "driver.h"
#include "mmsystem.h"
#include "tests/support/sound/queue_window.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using namespace vorn::test;

TEST(MciBackToBack, FilesOpenedOnEachNotificationPlayWithoutAGap)
{
    DiskCapture& capture = DiskCapture::Instance();
    TempDir dir;
    // Longer and shorter than decoding runs ahead, two shorter than a device period, the
    // first of them started from silence; 8-bit, 16-bit, 24-bit and float, mono and
    // stereo, all at the device's rate.
    std::vector<WavFixture> files = {
        WriteNoiseWav(dir.Path("0.wav"), { "S16", SF_FORMAT_PCM_16 }, 1, 44100, 300, 5),
        WriteNoiseWav(dir.Path("1.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 22050, 1),
        WriteNoiseWav(dir.Path("2.wav"), { "U8", SF_FORMAT_PCM_U8 }, 1, 44100, 500, 2),
        WriteNoiseWav(dir.Path("3.wav"), { "S24", SF_FORMAT_PCM_24 }, 2, 44100, 4410, 3),
        WriteNoiseWav(dir.Path("4.wav"), { "Float", SF_FORMAT_FLOAT }, 2, 44100, 17640, 4),
    };
    std::vector<std::string> paths;
    std::vector<float> expected;
    for (const WavFixture& f : files) {
        paths.push_back(f.path);
        expected.insert(expected.end(), f.deviceSamples.begin(), f.deviceSamples.end());
    }

    QueueWindow window(paths);
    size_t mark = capture.FramesWritten();
    ASSERT_TRUE(window.Start()) << window.m_lastError;
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return window.Done(); }));
    EXPECT_EQ(window.m_lastError, 0u);
    for (const auto& m : window.m_messages) {
        if (m.message == MM_MCINOTIFY) {
            EXPECT_EQ(m.wParam, WPARAM(MCI_NOTIFY_SUCCESSFUL));
        }
    }

    std::vector<float> played = FromFirstSound(capture.Read(mark, expected.size() / 2 + 11025));
    ASSERT_GE(played.size(), expected.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        mismatches += played[i] != expected[i];
    EXPECT_EQ(mismatches, 0u) << "of " << expected.size() << " samples";
    EXPECT_TRUE(IsSilent(played.data() + expected.size(), played.size() - expected.size()));
}

}
