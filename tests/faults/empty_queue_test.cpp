// A queue of WAV files that hold no frames: each end is told at a calm pace, so the
// window idles instead of spinning through the queue, and a file that gets frames while
// the queue runs is played when its turn comes.
#include <gtest/gtest.h>

#include "watched_player.h"

namespace {

using namespace vorn::test::faults;

TEST(EmptyQueue, IdlesThroughFilesWithoutFramesAndPlaysOneThatGetsFrames)
{
    WorkDir wd("empty-queue");
    for (const char* name : { "a.wav", "b.wav", "c.wav" })
        vorn::test::WriteNoiseWav(wd.File(name), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 0, 1);
    wd.Write("vrn.x", SettingsSelecting({ wd.File("a.wav"), wd.File("b.wav"), wd.File("c.wav") }, true));

    WatchedPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND) {
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.IsPlaying(); }, kWaitMs));
        vorn::testing::PumpFor(1000);
        // A busy loop goes round thousands of times a second.
        EXPECT_LE(dlg.m_notifyCodes.size(), 8u) << "ends told in one second";
        EXPECT_GE(dlg.m_notifyCodes.size(), 1u) << "the queue does not go on";
        for (WPARAM code : dlg.m_notifyCodes)
            EXPECT_EQ(code, WPARAM(MCI_NOTIFY_SUCCESSFUL));
        EXPECT_TRUE(vorn::testing::MessageBoxes().empty());

        // Two seconds of sound in b.wav: its turn plays it whole. Written while b.wav is not
        // the open file, or the copy opened empty just before would end at once.
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_nQueuePos != 1; }, kWaitMs));
        WriteNoise(wd.File("b.wav"), 2, 2);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_nQueuePos == 1; }, kWaitMs));
        size_t before = dlg.m_notifyCodes.size();
        vorn::testing::PumpFor(1000);
        EXPECT_EQ(dlg.m_notifyCodes.size(), before) << "b.wav ended before its sound";
        EXPECT_EQ(dlg.m_nQueuePos, 1);
    });
}

}
