// What a desktop backend tells the window service, as any backend tells it: drops reach
// only a window that accepts files, a post reaches only the window it was meant for, the
// place and state the desktop gave a window are what the program reads back, and a window
// that is gone hears nothing at all.
#include <gtest/gtest.h>

#include <memory>

#include "afxwin.h"
#include "platform/testing/driver.h"
#include "platform/user/desktop.h"
#include "platform/user/desktop_events.h"

namespace {

namespace events = vorn::user::events;

TEST(DesktopEvents, DroppedFilesReachOnlyAWindowThatAcceptsThem)
{
    vorn::testing::MessageRecorder window;
    events::FilesDropped(window.m_hWnd, { "file:///tmp/a.wav" });
    EXPECT_EQ(window.Count(WM_DROPFILES), 0);
    window.DragAcceptFiles(TRUE);
    events::FilesDropped(window.m_hWnd, { "file:///tmp/a.wav" });
    EXPECT_EQ(window.Count(WM_DROPFILES), 1);
}

TEST(DesktopEvents, APostReachesOnlyTheWindowItWasMeantFor)
{
    vorn::testing::MessageRecorder window;
    const uint64_t serial = vorn::user::peer::Serial(window.m_hWnd);
    events::MessagePosted(window.m_hWnd, serial + 1, WM_USER, 0, 0);
    EXPECT_EQ(window.Count(WM_USER), 0);
    events::MessagePosted(window.m_hWnd, serial, WM_USER, 0, 0);
    EXPECT_EQ(window.Count(WM_USER), 1);
}

TEST(DesktopEvents, ThePlaceAndStateTheDesktopGaveAreWhatTheProgramReads)
{
    vorn::testing::MessageRecorder window;
    events::Placed(window.m_hWnd, { 10, 20, 110, 70 });
    RECT r {};
    ASSERT_TRUE(::GetWindowRect(window.m_hWnd, &r));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 70);
    events::Minimized(window.m_hWnd, true);
    EXPECT_TRUE(::IsIconic(window.m_hWnd));
    events::Minimized(window.m_hWnd, false);
    EXPECT_FALSE(::IsIconic(window.m_hWnd));
}

// A peer may still report on a window whose objects are gone (its widget outlives it
// until the loop deletes it); the sanitizers see any read of what was freed.
TEST(DesktopEvents, AWindowThatIsGoneHearsNothing)
{
    auto window = std::make_unique<vorn::testing::MessageRecorder>();
    HWND hGone = window->m_hWnd;
    const uint64_t serial = vorn::user::peer::Serial(hGone);
    window.reset();
    ASSERT_FALSE(::IsWindow(hGone));
    events::ButtonClicked(hGone);
    events::ListSelectionChanged(hGone, { 1 });
    events::CloseRequested(hGone);
    events::FilesDropped(hGone, { "file:///tmp/a.wav" });
    EXPECT_FALSE(events::EraseBackground(hGone, nullptr));
    events::Paint(hGone, nullptr);
    events::DrawItem(hGone, nullptr, 0, { 0, 0, 1, 1 });
    EXPECT_EQ(events::ControlColors(hGone, nullptr, CTLCOLOR_STATIC), nullptr);
    for (events::Key key : { events::Key::Enter, events::Key::Escape, events::Key::AltF4 })
        events::KeyPressed(hGone, key);
    events::SystemCommand(hGone, SC_CLOSE);
    events::Placed(hGone, { 0, 0, 1, 1 });
    events::Minimized(hGone, true);
    events::MessagePosted(hGone, serial, WM_USER, 0, 0);
    events::TimerTicked(hGone, 1);
    EXPECT_FALSE(::IsWindow(hGone));
}

}
