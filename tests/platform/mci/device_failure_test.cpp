// A device that fails while an element plays: the window gets MCI_NOTIFY_FAILURE with the
// element's id, a PLAY after it fails with its code, and the next element plays again.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "tests/support/sound/disk_capture.h"
#include "driver.h"
#include "tests/support/files/file_size_limit.h"
#include "mmsystem.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using namespace vorn::test;

// Returns 0 for any failure, so callers check for a nonzero id and the error code itself is lost.
MCIDEVICEID Open(const std::string& path)
{
    MCI_OPEN_PARMS open {};
    open.lpstrElementName = path.c_str();
    return mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, (DWORD_PTR)&open) == 0 ? open.wDeviceID : 0;
}

MCIERROR Play(MCIDEVICEID id, HWND hWnd)
{
    MCI_PLAY_PARMS play {};
    play.dwCallback = (DWORD_PTR)hWnd;
    return mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&play);
}

TEST(MciDeviceFailure, NotifiesFailureOnceAndTheNextElementPlays)
{
    DiskCapture& capture = DiskCapture::Instance();
    TempDir dir;
    WavFixture file = WriteNoiseWav(dir.Path("long.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 3 * 44100, 1);
    vorn::testing::MessageRecorder window;
    // Taken before the open, so the wait below looks only at frames written from here on.
    size_t mark = capture.FramesWritten();
    MCIDEVICEID id = Open(file.path);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(Play(id, window.GetSafeHwnd()), 0u);
    // The limit must not come before the element is heard, or the failure would not fall in the
    // middle of a play.
    ASSERT_NE(capture.WaitForSound(mark), static_cast<size_t>(-1));
    {
        // A captured frame is two float samples, 8 bytes, so 1000 frames give a limit of 8000
        // bytes. The disk driver's file is then already full and further writes fail. The block
        // ends before next.wav is written, which needs room on disk too.
        FileSizeLimit full(capture.FramesWritten() * 8);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return window.Count(MM_MCINOTIFY) == 1; }));
        EXPECT_EQ(window.m_messages.back().wParam, WPARAM(MCI_NOTIFY_FAILURE));
        EXPECT_EQ(window.m_messages.back().lParam, LPARAM(id));
        // This refused play also asks for a notification, but must not cause one: the count below
        // is still 1.
        EXPECT_EQ(Play(id, window.GetSafeHwnd()), MCIERROR(MCIERR_DEVICE_FAILED));
        EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, 0, 0), 0u);
    }
    vorn::testing::PumpFor(300);
    EXPECT_EQ(window.Count(MM_MCINOTIFY), 1) << "one notification for the failed play, none for the close";

    WavFixture next = WriteNoiseWav(dir.Path("next.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 441, 2);
    MCIDEVICEID nextId = Open(next.path);
    ASSERT_NE(nextId, 0u);
    ASSERT_EQ(Play(nextId, window.GetSafeHwnd()), 0u);
    // The recorder still holds the failure message, so the second play's notification makes two.
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return window.Count(MM_MCINOTIFY) == 2; }));
    EXPECT_EQ(window.m_messages.back().wParam, WPARAM(MCI_NOTIFY_SUCCESSFUL));
    EXPECT_EQ(window.m_messages.back().lParam, LPARAM(nextId));
    EXPECT_EQ(mciSendCommand(nextId, MCI_CLOSE, 0, 0), 0u);
}

}
