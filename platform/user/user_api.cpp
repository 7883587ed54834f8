// The user-interface functions of windows.h over the layer's window objects.
#include <algorithm>
#include <cstring>

#include "afxwin.h"
#include "desktop.h"
#include "default_procs.h"
#include "outside_requests.h"
#include "session_end.h"
#include "rc/resources.h"

using vorn::user::IsLive;
using vorn::user::TheDesktop;

// Runs the handler directly, without the queue, and returns its result; the window text functions
// below are built on it.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return vorn::user::Dispatch(hWnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The serial is taken now, on whatever thread posts: a window made later at the same
    // handle must not get what was meant for this one. Delivery checks it.
    uint64_t serial = vorn::user::LiveSerial(hWnd);
    // Serial 0 means that the handle names no live window, so nothing is queued.
    if (!serial)
        return FALSE;
    TheDesktop().Post(hWnd, serial, message, wParam, lParam);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return IsLive(hWnd); }

BOOL IsWindowVisible(HWND hWnd)
{
    if (!IsLive(hWnd))
        return FALSE;
    // For another program's window the desktop is asked; the flags kept here are not consulted.
    if (hWnd->foreignId)
        return TheDesktop().ForeignVisible(hWnd);
    // One hidden ancestor is enough for FALSE: a shown button in a hidden dialog is not visible.
    // Owners do not count, only parents.
    for (HWND w = hWnd; w; w = w->parent)
        if (!w->visible)
            return FALSE;
    return TRUE;
}

// Reads the window's own flag only; a disabled parent does not change the answer.
BOOL IsWindowEnabled(HWND hWnd) { return IsLive(hWnd) && hWnd->enabled; }
BOOL IsIconic(HWND hWnd) { return IsLive(hWnd) && hWnd->minimized; }

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    if (!IsLive(hWnd))
        return FALSE;
    // The result is the earlier state, not success: TRUE when the window was disabled. A dead
    // handle gives FALSE, as an enabled window does.
    BOOL wasDisabled = !hWnd->enabled;
    hWnd->enabled = bEnable != FALSE;
    // Both sides are "disabled" values, so the backend hears only of a real change.
    if (wasDisabled != !hWnd->enabled)
        TheDesktop().SyncEnabled(hWnd);
    // The main window enabled again takes what waited from outside.
    if (wasDisabled && hWnd->enabled && !hWnd->parent)
        vorn::user::ScheduleOutsideRequests();
    return wasDisabled;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    if (!IsLive(hWnd))
        return FALSE;
    BOOL wasVisible = hWnd->visible;
    hWnd->visible = nCmdShow != SW_HIDE;
    // Every command but these two clears the flag, SW_HIDE included.
    hWnd->minimized = nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_MINIMIZE;
    TheDesktop().Show(hWnd, nCmdShow);
    return wasVisible;
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    // A negative count becomes 0 here, since the unsigned WPARAM would turn -1 into a huge buffer
    // size.
    return int(SendMessage(hWnd, WM_GETTEXT, WPARAM(nMaxCount > 0 ? nMaxCount : 0), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthA(HWND hWnd) { return int(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0)); }
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) { return BOOL(SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString))); }

HWND GetDlgItem(HWND hDlg, int nID)
{
    if (!IsLive(hDlg))
        return nullptr;
    // Searches direct children only, in template order; when two share an id, the first wins.
    for (HWND child : hDlg->children)
        if (child->id == nID)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) { return IsLive(hWnd) ? hWnd->id : 0; }
// A top-level window has no parent, so its owner, which may be null, is given instead.
HWND GetParent(HWND hWnd) { return IsLive(hWnd) ? (hWnd->parent ? hWnd->parent : hWnd->owner) : nullptr; }

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    if (!IsLive(hWnd))
        return nullptr;
    if (uCmd == GW_CHILD)
        return hWnd->children.empty() ? nullptr : hWnd->children.front();
    // Windows without a parent are in no child list, so their order comes from the desktop;
    // children follow template order below.
    if (!hWnd->parent)
        return uCmd == GW_HWNDNEXT ? TheDesktop().NextInStackingOrder(hWnd) : nullptr;
    const auto& siblings = hWnd->parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), hWnd);
    switch (uCmd) {
    case GW_HWNDNEXT: return it + 1 < siblings.end() ? *(it + 1) : nullptr;
    default: return nullptr;
    }
}

HWND GetForegroundWindow() { return TheDesktop().ActiveWindow(); }
BOOL SetForegroundWindow(HWND hWnd) { return IsLive(hWnd) && TheDesktop().Activate(hWnd); }
HWND GetFocus() { return TheDesktop().FocusedWindow(); }

HWND SetFocus(HWND hWnd)
{
    // Read before the change, so the caller can restore it. A dead handle leaves the focus alone
    // but still gets this answer.
    HWND previous = TheDesktop().FocusedWindow();
    if (IsLive(hWnd))
        TheDesktop().SetFocusTo(hWnd);
    return previous;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    if (!IsLive(hWnd))
        return FALSE;
    RECT& r = hWnd->rect;
    if (!(uFlags & SWP_NOMOVE)) {
        // The size is taken before the corner is overwritten, so a move keeps it: { 10, 10, 110,
        // 60 } moved to 30, 40 becomes { 30, 40, 130, 90 }.
        LONG w = r.right - r.left, h = r.bottom - r.top;
        r = { x, y, x + w, y + h };
    }
    // Measured from the corner as the move above left it, so the two steps must stay in this
    // order.
    if (!(uFlags & SWP_NOSIZE))
        r = { r.left, r.top, r.left + cx, r.top + cy };
    // The backend is told once, after both changes, and not at all when neither was asked for.
    if ((uFlags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        TheDesktop().SyncGeometry(hWnd);
    // Of the stacking requests, only HWND_BOTTOM for a window without a parent is acted on.
    if (!(uFlags & SWP_NOZORDER) && hWndInsertAfter == HWND_BOTTOM && !hWnd->parent)
        TheDesktop().LowerToBottom(hWnd);
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    if (!IsLive(hWnd) || !lpRect)
        return FALSE;
    *lpRect = { 0, 0, hWnd->rect.right - hWnd->rect.left, hWnd->rect.bottom - hWnd->rect.top };
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    if (!IsLive(hWnd) || !lpRect)
        return FALSE;
    // Works on a copy, because the stored rectangle must stay relative to the parent. Each
    // ancestor's corner is added: a button at left 10 in a dialog at left 200 gives 210.
    RECT r = hWnd->rect;
    for (HWND p = hWnd->parent; p; p = p->parent) {
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
    }
    *lpRect = r;
    return TRUE;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void*)
{
    if (!IsLive(hWnd))
        return 0;
    TheDesktop().StartTimer(hWnd, nIDEvent, uElapse);
    return nIDEvent;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    if (!IsLive(hWnd))
        return FALSE;
    TheDesktop().StopTimer(hWnd, uIDEvent);
    return TRUE;
}

int GetSystemMetrics(int nIndex) { return TheDesktop().ScreenMetric(nIndex); }

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    // Once the session is ending, the caller gets IDOK at once, whatever buttons uType asks for.
    if (vorn::user::IsSessionEnding())
        return vorn::user::WriteBoxToStderr(lpText ? lpText : "", lpCaption ? lpCaption : "");
    // Lives until the box has returned its answer, so the main window takes no outside input
    // meanwhile.
    vorn::user::OwnModal modal(nullptr);
    return TheDesktop().ShowMessageBox(IsLive(hWnd) ? hWnd : nullptr, lpText ? lpText : "", lpCaption ? lpCaption : "", uType);
}

BOOL InvalidateRect(HWND hWnd, LPCRECT, BOOL)
{
    // The rectangle and the erase flag are ignored: the whole window is repainted.
    if (!IsLive(hWnd))
        return FALSE;
    TheDesktop().Repaint(hWnd);
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd) { return InvalidateRect(hWnd, nullptr, FALSE); }

namespace {

int MulDiv(int n, int numerator, int denominator)
{
    // The product is formed in 64 bits so that it cannot overflow. Adding or subtracting half the
    // denominator rounds to the nearest, halves away from zero: 7 * 6 / 4 is 10.5 and gives 11,
    // and -7 gives -11.
    long long p = (long long)n * numerator;
    return int(p >= 0 ? (p + denominator / 2) / denominator : (p - denominator / 2) / denominator);
}

}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect)
{
    // A base unit of 0 leaves nothing to scale by, so the rectangle stays as it was. Otherwise x
    // counts quarters and y eighths of the base units: with 6 by 13, an x of 50 becomes 75 and a y
    // of 14 becomes 23.
    if (!IsLive(hDlg) || !lpRect || hDlg->baseUnitX == 0)
        return FALSE;
    lpRect->left = MulDiv(lpRect->left, hDlg->baseUnitX, 4);
    lpRect->right = MulDiv(lpRect->right, hDlg->baseUnitX, 4);
    lpRect->top = MulDiv(lpRect->top, hDlg->baseUnitY, 8);
    lpRect->bottom = MulDiv(lpRect->bottom, hDlg->baseUnitY, 8);
    return TRUE;
}

int LoadStringA(HINSTANCE, UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    const std::string* text = vorn::rc::FindString(int(uID));
    if (!text || !lpBuffer || cchBufferMax <= 0) {
        // A buffer with room still gets an empty string, so a caller that ignores the 0 reads no
        // stale text.
        if (lpBuffer && cchBufferMax > 0)
            lpBuffer[0] = '\0';
        return 0;
    }
    // One byte is kept for the terminator: "Hello" into a buffer of 4 copies "Hel" and returns 3.
    size_t n = std::min(text->size(), size_t(cchBufferMax - 1));
    std::memcpy(lpBuffer, text->data(), n);
    lpBuffer[n] = '\0';
    return int(n);
}

LONG GetWindowLongA(HWND hWnd, int nIndex)
{
    if (!IsLive(hWnd))
        return 0;
    switch (nIndex) {
    case GWL_STYLE: return LONG(hWnd->style);
    case GWL_EXSTYLE: return LONG(hWnd->exStyle);
    case GWL_ID: return hWnd->id;
    default: return 0;
    }
}

LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong)
{
    if (!IsLive(hWnd))
        return 0;
    // Read before the switch overwrites it; an index not handled gives 0 and changes nothing. Only
    // the stored field changes, and the backend is not told here.
    LONG old = GetWindowLongA(hWnd, nIndex);
    switch (nIndex) {
    case GWL_STYLE: hWnd->style = DWORD(dwNewLong); break;
    case GWL_EXSTYLE: hWnd->exStyle = DWORD(dwNewLong); break;
    case GWL_ID: hWnd->id = dwNewLong; break;
    default: break;
    }
    return old;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint)
{
    // The window's current paintDC is lent, not created, so EndPaint has nothing to release.
    HDC hDC = IsLive(hWnd) ? hWnd->paintDC : nullptr;
    if (lpPaint) {
        *lpPaint = {};
        lpPaint->hdc = hDC;
        // The whole client area counts as needing paint. For a dead handle this call writes
        // nothing, and rcPaint stays zeroed.
        GetClientRect(hWnd, &lpPaint->rcPaint);
    }
    return hDC;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }
