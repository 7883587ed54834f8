// Window timers: ticks by id, KillTimer, ticks that go on inside nested modal loops (a
// dialog's, a message box's, and one that the tick's own handler opened), no tick for a
// window that is gone, and timers stopped or reset by their own tick.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "afxwin.h"
#include "platform/testing/driver.h"
#include "platform/user/bare_window.h"
#include "res/resource.h"

namespace {

// Counts the ticks of a bare window by timer id and records how deeply its timer handlers nest. A
// test hangs its own behaviour on m_onTick, which runs inside the handler and may open a modal
// loop there.
class TickWnd : public CWnd {
public:
    TickWnd() { Attach(vorn::user::CreateBareWindow()); }
    // Also runs after a test has destroyed the window itself, so DestroyWindow has to accept a
    // second call here.
    ~TickWnd() override { DestroyWindow(); }

    // Reading with operator[] adds an entry of 0 for an id that never ticked, so size() and
    // empty() mean something only if the test has read no other ids.
    std::map<UINT, int> m_ticks;
    // Handlers on the stack at this moment; 0 means that every tick has returned.
    int m_nDepth { 0 };
    int m_nDeepest { 0 };
    std::function<void(UINT)> m_onTick;

protected:
    afx_msg void OnTimer(UINT nIDEvent)
    {
        // Counted before m_onTick runs, so the handler sees its own tick included: the first one
        // finds 1.
        ++m_ticks[nIDEvent];
        ++m_nDepth;
        m_nDeepest = std::max(m_nDeepest, m_nDepth);
        if (m_onTick)
            m_onTick(nIDEvent);
        // Touches the object after m_onTick, so a handler may destroy the window but not delete
        // the TickWnd.
        --m_nDepth;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TickWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(Timers, TicksCarryTheirIdAndStopWithKillTimer)
{
    TickWnd wnd;
    EXPECT_EQ(wnd.SetTimer(1, 5, nullptr), 1u);
    EXPECT_EQ(wnd.SetTimer(7, 5, nullptr), 7u);
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return wnd.m_ticks[1] >= 3 && wnd.m_ticks[7] >= 3; }));
    EXPECT_TRUE(wnd.KillTimer(7));
    int nSeven = wnd.m_ticks[7];
    int nOne = wnd.m_ticks[1];
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return wnd.m_ticks[1] >= nOne + 3; }));
    EXPECT_EQ(wnd.m_ticks[7], nSeven);
    // Only 1 and 7 were read above, so a third entry could only come from a tick with a wrong id.
    EXPECT_EQ(wnd.m_ticks.size(), 2u);
    EXPECT_EQ(wnd.m_nDeepest, 1);
}

TEST(Timers, AWindowThatIsGoneGetsNoMoreTicks)
{
    auto* pWnd = new TickWnd;
    pWnd->SetTimer(1, 1, nullptr);
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return pWnd->m_ticks[1] >= 1; }));
    // A tick may be queued right now; it must not reach the window once it is gone.
    vorn::testing::PumpFor(3);
    pWnd->DestroyWindow();
    // The C++ object outlives its window, so its count can still be read and compared.
    int nTicks = pWnd->m_ticks[1];
    std::vector<TickWnd*> later;
    // New windows may be given the handle just freed; a tick left over for the old window would
    // then be counted in one of them.
    for (int i = 0; i < 4; ++i)
        later.push_back(new TickWnd);
    vorn::testing::PumpFor(20);
    EXPECT_EQ(pWnd->m_ticks[1], nTicks);
    for (TickWnd* w : later) {
        EXPECT_TRUE(w->m_ticks.empty());
        delete w;
    }
    delete pWnd;
}

TEST(Timers, TicksGoOnInsideADialogAndAMessageBox)
{
    TickWnd wnd;
    wnd.SetTimer(1, 5, nullptr);
    CDialog dlg(IDD_ABOUTBOX);
    int nInDialog = 0, nInBox = 0;
    // Runs while the box is open, so the three ticks it waits for are delivered inside the box's
    // loop, itself nested in the dialog's.
    vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) {
        int nBefore = wnd.m_ticks[1];
        EXPECT_TRUE(vorn::testing::PumpUntil([&] { return wnd.m_ticks[1] >= nBefore + 3; }));
        nInBox = wnd.m_ticks[1] - nBefore;
    });
    vorn::testing::RunModal(dlg, [&](HWND) {
        int nBefore = wnd.m_ticks[1];
        EXPECT_TRUE(vorn::testing::PumpUntil([&] { return wnd.m_ticks[1] >= nBefore + 3; }));
        nInDialog = wnd.m_ticks[1] - nBefore;
        AfxMessageBox("box");
    });
    // The callback refers to locals of this test and must not outlive them.
    vorn::testing::OnMessageBox(nullptr);
    EXPECT_GE(nInDialog, 3);
    EXPECT_GE(nInBox, 3);
}

TEST(Timers, TicksGoOnInsideALoopThatTheTicksOwnHandlerOpened)
{
    TickWnd wnd;
    int nInside = 0;
    bool opened = false;
    wnd.m_onTick = [&](UINT) {
        if (opened)
            return;
        // Set before the box opens: ticks arriving inside it return at once instead of each
        // opening another box.
        opened = true;
        AfxMessageBox("from the tick");
    };
    vorn::testing::ClearMessageBoxes();
    vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) {
        int nBefore = wnd.m_ticks[1];
        EXPECT_TRUE(vorn::testing::PumpUntil([&] { return wnd.m_ticks[1] >= nBefore + 3; }));
        nInside = wnd.m_ticks[1] - nBefore;
    });
    wnd.SetTimer(1, 5, nullptr);
    // The flag is already true while the box is open; depth 0 adds that the handler has returned.
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return opened && wnd.m_nDepth == 0; }));
    vorn::testing::OnMessageBox(nullptr);
    EXPECT_GE(nInside, 3);
    // The first tick waits in its box at depth 1 while the later ones run at depth 2.
    EXPECT_EQ(wnd.m_nDeepest, 2);
    EXPECT_EQ(vorn::testing::MessageBoxes().size(), 1u);
}

TEST(Timers, ATickThatStopsItsOwnTimerIsTheLast)
{
    struct Case {
        const char* name;
        std::function<void(TickWnd&)> stop;
        int nTicksInBox;  // -1: no box
    };
    const Case cases[] = {
        { "KillTimer", [](TickWnd& w) { w.KillTimer(1); }, -1 },
        { "DestroyWindow", [](TickWnd& w) { w.DestroyWindow(); }, -1 },
        { "a new rate of an hour", [](TickWnd& w) { w.SetTimer(1, 60 * 60 * 1000, nullptr); }, -1 },
        // Stopped first, then a loop opened inside the same tick: no tick comes in it.
        { "KillTimer, then a message box", [](TickWnd& w) {
             w.KillTimer(1);
             AfxMessageBox("after the kill");
         },
            0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickWnd wnd;
        // Stays -1 if no box opens, so the comparison below also tells "no box" from "a box with 0
        // ticks".
        int nInBox = -1;
        vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) {
            int nBefore = wnd.m_ticks[1];
            vorn::testing::PumpFor(30);
            nInBox = wnd.m_ticks[1] - nBefore;
        });
        wnd.m_onTick = [&](UINT) { c.stop(wnd); };
        wnd.SetTimer(1, 2, nullptr);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return wnd.m_ticks[1] >= 1 && wnd.m_nDepth == 0; }));
        // Time for a timer still running at 2 ms to tick again and spoil the count of 1.
        vorn::testing::PumpFor(30);
        vorn::testing::OnMessageBox(nullptr);
        EXPECT_EQ(wnd.m_ticks[1], 1);
        EXPECT_EQ(nInBox, c.nTicksInBox);
    }
}

TEST(Timers, ATimerSetAgainAfterItsTickStoppedItTicksAgain)
{
    TickWnd wnd;
    wnd.m_onTick = [&](UINT) {
        // Only the first tick slows the timer down; the ticks after the second start leave the
        // rate alone.
        if (wnd.m_ticks[1] == 1)
            wnd.SetTimer(1, 60 * 60 * 1000, nullptr);
    };
    wnd.SetTimer(1, 2, nullptr);
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return wnd.m_ticks[1] >= 1 && wnd.m_nDepth == 0; }));
    vorn::testing::PumpFor(20);
    EXPECT_EQ(wnd.m_ticks[1], 1);
    wnd.SetTimer(1, 2, nullptr);
    EXPECT_TRUE(vorn::testing::PumpUntil([&] { return wnd.m_ticks[1] >= 4; }));
    EXPECT_EQ(wnd.m_nDeepest, 1);
}

TEST(Timers, TicksGoOnInsideLoopsNestedTwoDeepByTicks)
{
    TickWnd wnd;
    int nInnermost = 0;
    wnd.m_onTick = [&](UINT) {
        // Ticks at depth 1 and 2 open a box; those at depth 3 only count, which ends the nesting.
        if (wnd.m_nDepth <= 2)
            AfxMessageBox("nested");
    };
    vorn::testing::ClearMessageBoxes();
    vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) {
        if (wnd.m_nDepth == 1) {
            // The outer box stays open until a tick inside it has opened the inner one.
            EXPECT_TRUE(vorn::testing::PumpUntil([&] { return nInnermost > 0; }));
            return;
        }
        // Two ticks are on the stack, each inside its own box; the third level still ticks.
        int nBefore = wnd.m_ticks[1];
        EXPECT_TRUE(vorn::testing::PumpUntil([&] { return wnd.m_ticks[1] >= nBefore + 3; }));
        nInnermost = wnd.m_ticks[1] - nBefore;
        // Stopped before either box closes, since a tick arriving at depth 1 or 2 after that would
        // open a third box.
        wnd.KillTimer(1);
    });
    wnd.SetTimer(1, 5, nullptr);
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return nInnermost > 0 && wnd.m_nDepth == 0; }));
    vorn::testing::PumpFor(20);
    vorn::testing::OnMessageBox(nullptr);
    EXPECT_GE(nInnermost, 3);
    EXPECT_EQ(wnd.m_nDeepest, 3);
    EXPECT_EQ(vorn::testing::MessageBoxes().size(), 2u);
}

}
