// The stacking order, the foreground and the focus, kept as a desktop with no window
// manager would keep them: shown on top, minimised to the bottom, raised when activated.
#include <algorithm>

#include "null_desktop.h"

namespace vorn::null {

namespace peer = vorn::user::peer;

bool NullDesktop::Held::IsLive() const
{
    return vorn::user::IsLive(hWnd, serial);
}

std::vector<HWND> NullDesktop::LiveStack()
{
    std::erase_if(m_stack, [](const Held& w) { return !w.IsLive(); });
    std::vector<HWND> stack;
    for (const Held& w : m_stack)
        stack.push_back(w.hWnd);
    return stack;
}

void NullDesktop::MoveInStack(HWND hWnd, bool toTop)
{
    std::erase_if(m_stack, [hWnd](const Held& w) { return w.hWnd == hWnd; });
    Held entry { hWnd, peer::Serial(hWnd) };
    if (toTop)
        m_stack.push_back(entry);
    else
        m_stack.insert(m_stack.begin(), entry);
}

void NullDesktop::Show(HWND hWnd, int nCmdShow)
{
    if (HWND hParent = peer::Parent(hWnd)) {
        if (nCmdShow == SW_HIDE && FocusedWindow() == hWnd)
            FocusFirstTabStop(hParent);
        return;
    }
    switch (nCmdShow) {
    case SW_HIDE:
        Deactivate(hWnd);
        return;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        MoveInStack(hWnd, false);
        Deactivate(hWnd);
        return;
    default:
        MoveInStack(hWnd, true);
        if (nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW || nCmdShow == SW_RESTORE)
            Activate(hWnd);
        return;
    }
}

// The foreground passes to the topmost other window that is on screen, if any.
void NullDesktop::Deactivate(HWND hWnd)
{
    if (m_active.hWnd != hWnd)
        return;
    m_active = {};
    std::vector<HWND> stack = LiveStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (*it != hWnd && peer::Visible(*it) && !peer::Minimized(*it)) {
            m_active = { *it, peer::Serial(*it) };
            return;
        }
}

void NullDesktop::LowerToBottom(HWND hWnd)
{
    MoveInStack(hWnd, false);
    Deactivate(hWnd);
}

bool NullDesktop::Activate(HWND hWnd)
{
    if (peer::ForeignId(hWnd) || peer::Parent(hWnd))
        return false;
    m_active = { hWnd, peer::Serial(hWnd) };
    // A minimised window takes the foreground and stays where it is.
    if (peer::Minimized(hWnd))
        return true;
    MoveInStack(hWnd, true);
    if (!m_focusOf[hWnd].IsLive())
        FocusFirstTabStop(hWnd);
    return true;
}

HWND NullDesktop::ActiveWindow()
{
    return m_active.IsLive() ? m_active.hWnd : nullptr;
}

HWND NullDesktop::NextInStackingOrder(HWND hWnd)
{
    std::vector<HWND> stack = LiveStack();
    auto it = std::find(stack.begin(), stack.end(), hWnd);
    return it == stack.end() || it == stack.begin() ? nullptr : *(it - 1);
}

namespace {

bool CanTakeFocus(HWND hWnd)
{
    for (HWND w = hWnd; w; w = peer::Parent(w))
        if (!peer::Enabled(w) || !peer::Visible(w))
            return false;
    return vorn::user::IsClass(hWnd, "LISTBOX") || (vorn::user::IsClass(hWnd, "BUTTON") && vorn::user::ButtonType(hWnd) != BS_GROUPBOX);
}

}

void NullDesktop::FocusFirstTabStop(HWND hTop)
{
    m_focusOf.erase(hTop);
    for (HWND child : peer::Children(hTop))
        if ((peer::Style(child) & WS_TABSTOP) && CanTakeFocus(child)) {
            m_focusOf[hTop] = { child, peer::Serial(child) };
            return;
        }
}

void NullDesktop::SetFocusTo(HWND hWnd)
{
    HWND hParent = peer::Parent(hWnd);
    if (!hParent) {
        m_focusOf.erase(hWnd);
        return;
    }
    if (CanTakeFocus(hWnd))
        m_focusOf[hParent] = { hWnd, peer::Serial(hWnd) };
}

// The focus is in the foreground window only.
HWND NullDesktop::FocusedWindow()
{
    HWND hActive = ActiveWindow();
    if (!hActive)
        return nullptr;
    auto found = m_focusOf.find(hActive);
    return found != m_focusOf.end() && found->second.IsLive() ? found->second.hWnd : nullptr;
}

void NullDesktop::SyncEnabled(HWND hWnd)
{
    // A control that loses the focus by being disabled hands it to the next tab stop.
    if (!peer::Enabled(hWnd) && peer::Parent(hWnd) && FocusedWindow() == hWnd)
        FocusFirstTabStop(peer::Parent(hWnd));
}

}
