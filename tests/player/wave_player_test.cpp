// CWavePlayer over the real media-control layer: what it sends, what reaches the window,
// and the error boxes it shows.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <filesystem>

#include "driver.h"
#include "player/WavePlayer.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using namespace vorn::test;

// Opens ReportError to the tests.
class TestPlayer : public CWavePlayer {
public:
    using CWavePlayer::ReportError;
};

// The expected box caption: the target of /proc/self/exe without its directory and last extension,
// so /tmp/build/player.bin gives "player".
std::string ExecutableBaseName()
{
    return std::filesystem::read_symlink("/proc/self/exe").stem().string();
}

// Each test gets its own directory of sound files and its own recording window. The players are
// locals of the test bodies, so they are destroyed before these members, and a close made by a
// player's destructor still finds the window alive.
class WavePlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The box records and the box hook live outside the fixture, so both are reset here or one
        // test would count the boxes of another.
        vorn::testing::ClearMessageBoxes();
        vorn::testing::OnMessageBox(nullptr);
        // 2205 frames at 44100 Hz last 50 ms, short enough to wait for the end; the 3 * 44100
        // frames of long.wav last 3 s, so a close straight after the start finds it still playing.
        WriteNoiseWav(m_dir.Path("short.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 2205, 1);
        WriteNoiseWav(m_dir.Path("long.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 3 * 44100, 2);
        // The same kind of PCM data as short.wav, so the name is what sets this file apart in the
        // failure cases.
        WriteNoiseWav(m_dir.Path("sound.mp3"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 2205, 3);
        WriteTextFile(m_dir.Path("text.wav"), "not a sound\r\n");
    }

    std::string Path(const char* name) const { return m_dir.Path(name); }

    int Notifications() const { return m_window.Count(MM_MCINOTIFY); }

    // The pairs in order of arrival: wParam holds the MCI_NOTIFY_ status and lParam the device ID.
    // Comparing the whole list checks status, sender and number at once.
    std::vector<std::pair<WPARAM, LPARAM>> NotificationsSeen() const
    {
        std::vector<std::pair<WPARAM, LPARAM>> seen;
        for (const auto& m : m_window.m_messages) {
            if (m.message == MM_MCINOTIFY)
                seen.emplace_back(m.wParam, m.lParam);
        }
        return seen;
    }

    // Long enough for any notification still on its way to arrive.
    static void Settle() { vorn::testing::PumpFor(500); }

    // Returns an empty string when the code has no text, so a comparison with it proves something
    // only if the text is also checked not to be empty.
    static std::string TextOf(MCIERROR code)
    {
        char text[256];
        return mciGetErrorString(code, text, sizeof text) ? text : "";
    }

    TempDir m_dir;
    vorn::testing::MessageRecorder m_window;
};

TEST_F(WavePlayerTest, PlaysToTheEndWithOneNotificationThenCloses)
{
    TestPlayer player;
    EXPECT_EQ(player.m_wDeviceID, 0u);
    ASSERT_EQ(player.PlayFile(&m_window, Path("short.wav").c_str()), 0u);
    // Copied now because CloseFile sets m_wDeviceID back to 0, while the notification is compared
    // with the ID that played.
    MCIDEVICEID id = player.m_wDeviceID;
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return Notifications() == 1; }));
    EXPECT_EQ(player.CloseFile(), 0u);
    EXPECT_EQ(player.m_wDeviceID, 0u);
    // The wait comes after the close, so a second notification caused by closing an element that
    // has already ended would show up in the list.
    Settle();
    EXPECT_EQ(NotificationsSeen(), (std::vector<std::pair<WPARAM, LPARAM>> { { MCI_NOTIFY_SUCCESSFUL, LPARAM(id) } }));
    EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
}

TEST_F(WavePlayerTest, CloseWhilePlayingNotifiesAbortedAfterTheCallerReturns)
{
    TestPlayer player;
    ASSERT_EQ(player.PlayFile(&m_window, Path("long.wav").c_str()), 0u);
    MCIDEVICEID id = player.m_wDeviceID;
    EXPECT_EQ(player.CloseFile(), 0u);
    EXPECT_EQ(Notifications(), 0) << "posted, not sent";
    Settle();
    EXPECT_EQ(NotificationsSeen(), (std::vector<std::pair<WPARAM, LPARAM>> { { MCI_NOTIFY_ABORTED, LPARAM(id) } }));
}

// Closes before any open, while open, and again once closed: all return 0, and just the one opened
// file may notify. The status is not checked, since the short file might end before its close.
TEST_F(WavePlayerTest, CloseWithNothingOpenSendsNothing)
{
    TestPlayer player;
    EXPECT_EQ(player.CloseFile(), 0u);
    ASSERT_EQ(player.PlayFile(&m_window, Path("short.wav").c_str()), 0u);
    EXPECT_EQ(player.CloseFile(), 0u);
    EXPECT_EQ(player.CloseFile(), 0u);
    Settle();
    EXPECT_EQ(Notifications(), 1);
    EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
}

// One file that must not play and the error expected for it. The name becomes the suffix of the
// test's name, so it has to be unique and made of letters and digits.
struct FailedPlayCase {
    const char* name;
    const char* file;
    MCIERROR expected;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const FailedPlayCase& c, std::ostream* os)
{
    *os << c.name;
}

class WavePlayerFailedPlay : public WavePlayerTest, public ::testing::WithParamInterface<FailedPlayCase> { };

TEST_P(WavePlayerFailedPlay, ShowsTheErrorTextOnceAndNothingFollows)
{
    const FailedPlayCase& c = GetParam();
    TestPlayer player;
    EXPECT_EQ(player.PlayFile(&m_window, Path(c.file).c_str()), c.expected);
    EXPECT_EQ(player.m_wDeviceID, 0u);
    ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
    EXPECT_EQ(vorn::testing::MessageBoxes()[0].text, TextOf(c.expected));
    // Without this, two empty strings would satisfy the comparison above.
    EXPECT_FALSE(vorn::testing::MessageBoxes()[0].text.empty());
    EXPECT_EQ(vorn::testing::MessageBoxes()[0].caption, ExecutableBaseName());
    EXPECT_EQ(vorn::testing::MessageBoxes()[0].type, UINT(MB_OK));
    Settle();
    EXPECT_EQ(Notifications(), 0);
}

const FailedPlayCase kFailedPlayCases[] = {
    { "MissingFile", "missing.wav", MCIERR_FILE_NOT_FOUND },
    { "TextFileNamedWav", "text.wav", MCIERR_INVALID_FILE },
    { "Mp3", "sound.mp3", MCIERR_EXTENSION_NOT_FOUND },
};

INSTANTIATE_TEST_SUITE_P(Files, WavePlayerFailedPlay, ::testing::ValuesIn(kFailedPlayCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WavePlayerTest, ReportErrorShowsUnknowErrorForACodeWithoutText)
{
    TestPlayer player;
    // Code 0 must leave the list empty, so the two codes after it become boxes 0 and 1.
    player.ReportError(0);
    EXPECT_TRUE(vorn::testing::MessageBoxes().empty()) << "no box for no error";
    player.ReportError(12345);
    player.ReportError(MCIERR_DEVICE_FAILED);
    ASSERT_EQ(vorn::testing::MessageBoxes().size(), 2u);
    EXPECT_EQ(vorn::testing::MessageBoxes()[0].text, "Unknow Error");
    EXPECT_EQ(vorn::testing::MessageBoxes()[1].text, TextOf(MCIERR_DEVICE_FAILED));
    for (const auto& box : vorn::testing::MessageBoxes()) {
        EXPECT_EQ(box.caption, ExecutableBaseName());
        EXPECT_EQ(box.type, UINT(MB_OK));
    }
}

// The ID is set by hand, with no PlayFile before it, so that the close fails. The inner scope
// makes the destructor run before the second count: one box from CloseFile, then two in all.
TEST_F(WavePlayerTest, AFailedCloseKeepsTheIdAndTheDestructorTriesAgain)
{
    const MCIDEVICEID neverOpened = 0x7FFFFFF0;
    {
        TestPlayer player;
        player.m_wDeviceID = neverOpened;
        EXPECT_EQ(player.CloseFile(), MCIERROR(MCIERR_INVALID_DEVICE_ID));
        EXPECT_EQ(player.m_wDeviceID, neverOpened);
        EXPECT_EQ(vorn::testing::MessageBoxes().size(), 1u);
    }
    ASSERT_EQ(vorn::testing::MessageBoxes().size(), 2u) << "the destructor closes again";
    EXPECT_EQ(vorn::testing::MessageBoxes()[0].text, TextOf(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(vorn::testing::MessageBoxes()[1].text, TextOf(MCIERR_INVALID_DEVICE_ID));
}

TEST_F(WavePlayerTest, DestroyingThePlayerWhilePlayingClosesTheElement)
{
    MCIDEVICEID id = 0;
    {
        TestPlayer player;
        ASSERT_EQ(player.PlayFile(&m_window, Path("long.wav").c_str()), 0u);
        // Saved outside the scope, because the player is gone by the time the notification is
        // compared.
        id = player.m_wDeviceID;
    }
    Settle();
    EXPECT_EQ(NotificationsSeen(), (std::vector<std::pair<WPARAM, LPARAM>> { { MCI_NOTIFY_ABORTED, LPARAM(id) } }));
    TestPlayer next;
    EXPECT_EQ(next.PlayFile(&m_window, Path("short.wav").c_str()), 0u) << "the device is free again";
    EXPECT_EQ(next.CloseFile(), 0u);
    EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
}

TEST_F(WavePlayerTest, NotificationsArriveWhileAnErrorBoxIsOpen)
{
    TestPlayer playing;
    ASSERT_EQ(playing.PlayFile(&m_window, Path("short.wav").c_str()), 0u);
    bool arrivedInsideTheBox = false;
    // Runs while the box counts as open and pumps messages there, so the flag becomes true only if
    // the notification comes in before ReportError returns.
    vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) {
        arrivedInsideTheBox = vorn::testing::PumpUntil([&] { return Notifications() == 1; });
    });
    TestPlayer reporting;
    reporting.ReportError(MCIERR_FILE_NOT_FOUND);
    // The hook refers to locals of this test, so it is removed before they go out of scope.
    vorn::testing::OnMessageBox(nullptr);
    EXPECT_EQ(vorn::testing::MessageBoxes().size(), 1u);
    EXPECT_TRUE(arrivedInsideTheBox);
    EXPECT_EQ(playing.CloseFile(), 0u);
}

}
