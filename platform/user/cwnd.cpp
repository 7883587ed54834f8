/*
 * Binds CWnd objects to window handles and forwards their calls to the platform functions on
 * m_hWnd. The link has two halves: m_hWnd in the CWnd, and wnd in the window object, which
 * Dispatch follows to reach the program's handlers. Attach sets both halves; Detach, DestroyWindow
 * and the destructor undo them. A window with no bound CWnd is given a temporary wrapper that has
 * only the first half, so its messages still get the built-in behaviour.
 */
#include <map>
#include <memory>

#include "afxwin.h"
#include "shellapi.h"
#include "default_procs.h"
#include "window_object.h"

// Only the addresses of these two count: SetWindowPos compares pointers with them and never reads
// a handle from them.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;

namespace {

// Wrappers for windows the program has bound no CWnd to; they live as long as the window.
std::map<HWND, std::unique_ptr<CWnd>>& TemporaryWrappers()
{
    static std::map<HWND, std::unique_ptr<CWnd>> wrappers;
    return wrappers;
}

}

CWnd::~CWnd()
{
    // Another CWnd may have been attached to the window since, so the back pointer is cleared only
    // while it still names this object. The window itself is not destroyed.
    if (m_hWnd && vorn::user::IsLive(m_hWnd) && m_hWnd->wnd == this)
        m_hWnd->wnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return vorn::user::IsLive(hWnd) ? hWnd->wnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!vorn::user::IsLive(hWnd))
        return nullptr;
    if (hWnd->wnd)
        return hWnd->wnd;
    auto& wrappers = TemporaryWrappers();
    // Each lookup that needs a wrapper first drops the stale ones: the window is gone, or the
    // wrapper lost its handle through Detach or DestroyWindow. A pointer from FromHandle must
    // therefore not be kept for later, as a call for some other window can delete it.
    for (auto it = wrappers.begin(); it != wrappers.end();) {
        if (!vorn::user::IsLive(it->first) || it->second->m_hWnd != it->first)
            it = wrappers.erase(it);
        else
            ++it;
    }
    auto& slot = wrappers[hWnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        // Set directly and not through Attach: wnd stays null, so FromHandlePermanent still
        // answers null for this window and Dispatch does not route messages to the wrapper.
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (!vorn::user::IsLive(hWnd))
        return FALSE;
    m_hWnd = hWnd;
    hWnd->wnd = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (vorn::user::IsLive(hWnd) && hWnd->wnd == this)
        hWnd->wnd = nullptr;
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // From here on the existing control's messages go through this object's message map first.
    return pParent ? Attach(::GetDlgItem(pParent->m_hWnd, int(nID))) : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const { return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }

void CWnd::GetWindowText(CString& rString) const
{
    // The count given to the platform includes the terminating null: a 3-character title asks for
    // 4. ReleaseBuffer then takes the length from that null.
    int nLength = GetWindowTextLength();
    ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(nLength), nLength + 1);
    rString.ReleaseBuffer();
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // Null and &wndTop both keep this value.
    HWND hAfter = HWND_TOP;
    if (pWndInsertAfter == &wndBottom)
        hAfter = HWND_BOTTOM;
    else if (pWndInsertAfter && pWndInsertAfter != &wndTop)
        hAfter = pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, hAfter, x, y, cx, cy, nFlags);
}

// SWP_NOZORDER cancels the HWND_TOP argument, so the window keeps its place in the stack; the
// repaint flag is ignored.
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL)
{
    ::SetWindowPos(m_hWnd, HWND_TOP, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer) { return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer); }
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    if (!vorn::user::IsLive(m_hWnd))
        return nullptr;
    // Read straight from the window object, so no message is sent and no handler is asked.
    return bBigIcon ? m_hWnd->bigIcon : m_hWnd->smallIcon;
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

BOOL CWnd::DestroyWindow()
{
    if (!vorn::user::IsLive(m_hWnd))
        return FALSE;
    // m_hWnd must stay set during this call, because WM_DESTROY handlers run inside it and may use
    // the window. PostNcDestroy comes last since an override may delete this object.
    vorn::user::DestroyWindowTree(m_hWnd);
    m_hWnd = nullptr;
    PostNcDestroy();
    return TRUE;
}

void CWnd::WinHelp(UINT_PTR dwData, UINT nCmd)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(dwData, nCmd);
}

void CWnd::DoDataExchange(CDataExchange*) { }

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // TRUE moves the controls' contents into the members, FALSE the members into the controls; one
    // DoDataExchange override serves both directions.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}
