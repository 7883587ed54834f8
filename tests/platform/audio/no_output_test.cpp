// With no sound output at all, opening a sound is a normal error, and the backend opens
// the device once there is one.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>

#include "audio_backend.h"
#include "tests/support/sound/notice_log.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using vorn::audio::End;
using vorn::audio::SoundId;
using vorn::audio::Status;
using namespace vorn::test;

struct OutputCase {
    const char* what;
    const char* driver;
    const char* diskFile;  // relative to the test's directory
    Status expected;
};

// In one process and in this order: the device, once open, stays open.
TEST(NoOutput, OpenFailsUntilThereIsADeviceThenPlays)
{
    const OutputCase cases[] = {
        { "no such driver", "no-such-driver", "out.raw", Status::NoOutput },
        { "a device that cannot be opened", "disk", "missing-dir/out.raw", Status::NoOutput },
        { "a device", "disk", "out.raw", Status::Ok },
    };
    TempDir dir;
    WavFixture file = WriteNoiseWav(dir.Path("a.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 441, 1);
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("SDL_DISKAUDIOFILE", dir.Path(c.diskFile).c_str(), 1);
        SoundId id = 0;
        ASSERT_EQ(vorn::audio::OpenSound(file.path.c_str(), &id), c.expected);
        if (c.expected != Status::Ok)
            continue;
        NoticeLog log;
        ASSERT_EQ(vorn::audio::PlaySound(id, log.Notice()), Status::Ok);
        EXPECT_TRUE(log.WaitForCount(1));
        EXPECT_EQ(vorn::audio::CloseSound(id), Status::Ok);
        EXPECT_EQ(log.Ends(), std::vector<End> { End::Finished });
    }
}

TEST(NoOutput, FileErrorsComeBeforeTheDevice)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    TempDir dir;
    SoundId id = 0;
    EXPECT_EQ(vorn::audio::OpenSound(dir.Path("missing.wav").c_str(), &id), Status::FileNotFound);
}

}
