// Dialog windows from templates made in the test, shown as a modeless window, with a
// bound window object that records the commands its controls send.
#pragma once

#include <string>
#include <vector>

#include "afxwin.h"
#include "platform/rc/resources.h"
#include "platform/testing/driver.h"
#include "platform/user/dialog_builder.h"

namespace vorn::test::user {

inline vorn::rc::DialogItem Item(const char* className, int id, const char* text, int x, int y, int cx, int cy, uint32_t style)
{
    return { id, className, text, x, y, cx, cy, uint32_t(WS_CHILD | style), 0 };
}

inline vorn::rc::DialogTemplate Template(std::vector<vorn::rc::DialogItem> items, int nPointSize = 9,
    const char* face = "ＭＳ Ｐゴシック", int cx = 200, int cy = 150)
{
    return { 9000, "hand-made", 0, 0, cx, cy, uint32_t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT), 0,
        nPointSize, face, std::move(items) };
}

struct Command {
    int id;
    int code;
};

// Owns the window: destroyed with the object.
class HandMadeDialog : public CDialog {
public:
    explicit HandMadeDialog(const vorn::rc::DialogTemplate& tmpl, bool bShow = true)
        : CDialog(0)
    {
        Attach(vorn::user::CreateDialogWindow(tmpl, nullptr));
        if (!bShow)
            return;
        ShowWindow(SW_SHOWNORMAL);
        // Active, with the focus in one of its controls, as a person finds it.
        vorn::testing::PumpUntil([this] { return vorn::testing::FocusedControlId(m_hWnd) != 0; }, 2000);
    }
    ~HandMadeDialog() override { DestroyWindow(); }

    std::vector<Command> m_commands;
    int Count(int nID, int nCode) const
    {
        int n = 0;
        for (const Command& c : m_commands)
            n += c.id == nID && c.code == nCode;
        return n;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back({ LOWORD(wParam), HIWORD(wParam) });
        return CDialog::OnCommand(wParam, lParam);
    }
};

}
