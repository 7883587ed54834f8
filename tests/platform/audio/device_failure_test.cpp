// A device that fails while a sound plays ends the play with a Failed notice; the next
// open opens the device afresh. The disk driver's file stops taking writes when the
// process's file size limit is lowered under it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "audio_backend.h"
#include "tests/support/files/file_size_limit.h"
#include "tests/support/sound/disk_capture.h"
#include "tests/support/sound/notice_log.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using vorn::audio::End;
using vorn::audio::SoundId;
using vorn::audio::Status;
using namespace vorn::test;

TEST(DeviceFailure, EndsThePlayWithFailedAndTheNextOpenRecovers)
{
    DiskCapture& capture = DiskCapture::Instance();
    TempDir dir;
    WavFixture file = WriteNoiseWav(dir.Path("long.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 3 * 44100, 1);
    NoticeLog log;
    SoundId id = 0;
    size_t mark = capture.FramesWritten();
    ASSERT_EQ(vorn::audio::OpenSound(file.path.c_str(), &id), Status::Ok);
    ASSERT_EQ(vorn::audio::PlaySound(id, log.Notice()), Status::Ok);
    ASSERT_NE(capture.WaitForSound(mark), static_cast<size_t>(-1));
    {
        FileSizeLimit full(capture.FramesWritten() * 8);
        ASSERT_TRUE(log.WaitForCount(1));
        EXPECT_EQ(log.Ends(), std::vector<End> { End::Failed });
        EXPECT_EQ(vorn::audio::PlaySound(id, log.Notice()), Status::DeviceFailed);
        EXPECT_EQ(vorn::audio::CloseSound(id), Status::Ok);
    }
    EXPECT_EQ(log.Ends(), std::vector<End> { End::Failed }) << "nothing more after the failure";

    WavFixture next = WriteNoiseWav(dir.Path("next.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 441, 2);
    NoticeLog nextLog;
    ASSERT_EQ(vorn::audio::OpenSound(next.path.c_str(), &id), Status::Ok);
    ASSERT_EQ(vorn::audio::PlaySound(id, nextLog.Notice()), Status::Ok);
    EXPECT_TRUE(nextLog.WaitForCount(1));
    EXPECT_EQ(vorn::audio::CloseSound(id), Status::Ok);
    EXPECT_EQ(nextLog.Ends(), std::vector<End> { End::Finished });
}

}
