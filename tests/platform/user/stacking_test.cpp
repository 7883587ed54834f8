// The program's own top-level windows in the stacking order and the foreground, where
// no window manager keeps them (Qt offscreen): shown on top, lowered to the bottom,
// raised by the foreground, and forgotten once destroyed.
#include <gtest/gtest.h>

#include <vector>

#include "afxwin.h"
#include "platform/rc/resources.h"
#include "platform/testing/driver.h"
#include "platform/user/dialog_builder.h"
#include "res/resource.h"

namespace {

HWND OpenTopLevel(int nIDTemplate = IDD_ABOUTBOX)
{
    HWND hWnd = vorn::user::CreateDialogWindow(*vorn::rc::FindDialog(nIDTemplate), nullptr);
    ::ShowWindow(hWnd, SW_SHOWNORMAL);
    return hWnd;
}

// Top to bottom, starting at hTop.
std::vector<HWND> StackFrom(HWND hTop)
{
    std::vector<HWND> stack;
    for (HWND h = hTop; h && stack.size() < 50; h = ::GetWindow(h, GW_HWNDNEXT))
        stack.push_back(h);
    return stack;
}

struct TopLevels {
    std::vector<HWND> windows;
    ~TopLevels()
    {
        for (HWND h : windows)
            if (CWnd* pWnd = CWnd::FromHandle(h))
                pWnd->DestroyWindow();
    }
};

TEST(OwnStacking, ShownOnTopLoweredToTheBottomRaisedByTheForeground)
{
    TopLevels t;
    for (int i = 0; i < 3; ++i)
        t.windows.push_back(OpenTopLevel());
    HWND a = t.windows[0], b = t.windows[1], c = t.windows[2];
    EXPECT_EQ(StackFrom(c), (std::vector<HWND> { c, b, a }));
    EXPECT_TRUE(vorn::testing::PumpUntil([&] { return ::GetForegroundWindow() == c; }));

    ::SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    EXPECT_EQ(StackFrom(b), (std::vector<HWND> { b, a, c }));
    // Without SWP_NOZORDER clear nothing moves in the stack.
    ::SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(StackFrom(b), (std::vector<HWND> { b, a, c }));

    EXPECT_TRUE(::SetForegroundWindow(a));
    EXPECT_EQ(StackFrom(a), (std::vector<HWND> { a, b, c }));
    EXPECT_TRUE(vorn::testing::PumpUntil([&] { return ::GetForegroundWindow() == a; }));

    ::ShowWindow(a, SW_SHOWMINIMIZED);
    EXPECT_TRUE(::IsIconic(a));
    EXPECT_EQ(StackFrom(b), (std::vector<HWND> { b, c, a }));
}

TEST(OwnStacking, ADestroyedWindowLeavesTheStackEvenWhenItsHandleComesBack)
{
    {
        TopLevels gone;
        for (int i = 0; i < 2; ++i)
            gone.windows.push_back(OpenTopLevel());
    }
    // A window with many controls: some of them may get the handles just freed.
    TopLevels t;
    t.windows.push_back(OpenTopLevel(IDD_PLAYER_DIALOG));
    HWND hTop = t.windows[0];
    std::vector<HWND> stack = StackFrom(hTop);
    for (HWND h : stack) {
        EXPECT_TRUE(::IsWindow(h));
        EXPECT_EQ(::GetParent(h), nullptr) << "a control " << ::GetDlgCtrlID(h) << " in the stacking order";
    }
    EXPECT_EQ(stack, std::vector<HWND> { hTop });
    EXPECT_TRUE(vorn::testing::PumpUntil([&] { return ::GetForegroundWindow() == hTop; }));
}

}
