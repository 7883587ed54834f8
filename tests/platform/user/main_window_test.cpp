// The main window as the media keys and the desktop's player controls reach it: an
// application command is queued to it, and goes nowhere when there is none.
#include <gtest/gtest.h>

#include "afxwin.h"
#include "appcommand.h"
#include "platform/testing/driver.h"
#include "platform/user/main_window.h"

namespace {

// The recorder stands in as the program's main window for the length of the test.
class AsMainWindow {
public:
    explicit AsMainWindow(CWnd* pWnd)
        : m_pPrevious(AfxGetApp()->m_pMainWnd)
    {
        AfxGetApp()->m_pMainWnd = pWnd;
    }
    ~AsMainWindow() { AfxGetApp()->m_pMainWnd = m_pPrevious; }

private:
    CWnd* m_pPrevious;
};

}

TEST(MainWindow, AnApplicationCommandIsQueuedToTheMainWindow)
{
    vorn::testing::MessageRecorder recorder;
    AsMainWindow main(&recorder);
    ASSERT_EQ(vorn::user::MainWindow(), recorder.m_hWnd);

    ASSERT_TRUE(vorn::user::SendAppCommand(APPCOMMAND_MEDIA_NEXTTRACK, FAPPCOMMAND_OEM));
    EXPECT_EQ(recorder.Count(WM_APPCOMMAND), 0) << "delivered by the loop, not during the call";
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return recorder.Count(WM_APPCOMMAND) == 1; }, 2000));
    for (const vorn::testing::MessageRecorder::Message& m : recorder.m_messages) {
        if (m.message != WM_APPCOMMAND)
            continue;
        EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(recorder.m_hWnd));
        EXPECT_EQ(GET_APPCOMMAND_LPARAM(m.lParam), APPCOMMAND_MEDIA_NEXTTRACK);
        EXPECT_EQ(GET_DEVICE_LPARAM(m.lParam), FAPPCOMMAND_OEM);
    }
}

TEST(MainWindow, WithoutALiveMainWindowACommandGoesNowhere)
{
    {
        AsMainWindow none(nullptr);
        EXPECT_EQ(vorn::user::MainWindow(), nullptr);
        EXPECT_FALSE(vorn::user::SendAppCommand(APPCOMMAND_MEDIA_PLAY, FAPPCOMMAND_KEY));
    }
    CWnd gone;
    {
        vorn::testing::MessageRecorder recorder;
        gone.m_hWnd = recorder.m_hWnd;
    }
    AsMainWindow main(&gone);
    EXPECT_EQ(vorn::user::MainWindow(), nullptr);
    EXPECT_FALSE(vorn::user::SendAppCommand(APPCOMMAND_MEDIA_PLAY, FAPPCOMMAND_KEY));
    gone.m_hWnd = nullptr;
}
