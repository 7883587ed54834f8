// With no sound output at all, MCI_OPEN fails with a code whose text says so, and no
// notification ever comes.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>

#include "driver.h"
#include "mmsystem.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using namespace vorn::test;

TEST(MciNoOutput, OpenFailsWithTheNoOutputCodeAndNothingFollows)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    TempDir dir;
    WavFixture file = WriteNoiseWav(dir.Path("a.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 441, 1);
    vorn::testing::MessageRecorder window;

    MCI_OPEN_PARMS open {};
    open.lpstrElementName = file.path.c_str();
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, (DWORD_PTR)&open), MCIERR_NO_OUTPUT_DEVICE);
    EXPECT_EQ(open.wDeviceID, 0u);
    char text[256];
    ASSERT_TRUE(mciGetErrorString(MCIERR_NO_OUTPUT_DEVICE, text, sizeof text));
    EXPECT_NE(std::string(text).find("音声を出力できるデバイスがありません"), std::string::npos);

    vorn::testing::PumpFor(200);
    EXPECT_EQ(window.Count(MM_MCINOTIFY), 0);
}

}
