// The end of the session from the shell: each of its signals wakes the backend's loop,
// and the end closes the main window once and then ends every loop, however often the
// loop is woken. Alone in its binary: after the end, boxes go to standard error.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include "afxwin.h"
#include "platform/testing/driver.h"
#include "platform/user/session_signals.h"

namespace {

std::atomic<int> g_wakes { 0 };
int g_quits = 0;

void CountWake() { ++g_wakes; }
void CountQuit() { ++g_quits; }

}

TEST(SessionSignals, EachSignalWakesTheLoopAndTheEndClosesTheMainWindowOnce)
{
    vorn::user::CatchSessionEndSignals(CountWake);
    int expected = 0;
    for (int sig : { SIGTERM, SIGHUP, SIGINT }) {
        ASSERT_EQ(std::raise(sig), 0);
        EXPECT_EQ(g_wakes.load(), ++expected) << "signal " << sig;
    }

    vorn::testing::MessageRecorder recorder;
    CWnd* pPrevious = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = &recorder;
    vorn::user::EndSession(CountQuit);
    EXPECT_EQ(recorder.Count(WM_CLOSE), 1);
    EXPECT_EQ(g_quits, 1);
    vorn::user::EndSession(CountQuit);
    EXPECT_EQ(recorder.Count(WM_CLOSE), 1);
    EXPECT_EQ(g_quits, 1);
    AfxGetApp()->m_pMainWnd = pPrevious;
}
