/*
 * Turns what the backend reports into changes of the window objects and messages for the program's
 * handlers. A report that carries new state, such as list marks or a rectangle, is stored on the
 * window first; where the program must hear of it, a message follows through Dispatch, whose
 * result answers the backend for erasing and control colours. A handler may destroy the window, so
 * code that touches it after Dispatch asks IsLive again.
 */
#include "desktop_events.h"

#include "afxwin.h"
#include "default_procs.h"
#include "file_intake.h"
#include "outside_requests.h"
#include "window_object.h"

namespace vorn::user::events {
namespace {

// ButtonType gives -1 for a window that is no button, which matches none of these. Check boxes are
// left out too, so Enter on a focused one goes to the default button.
bool IsPushButton(HWND hWnd)
{
    DWORD type = ButtonType(hWnd);
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

// Enter presses the focused push button; else the dialog hears the default button's
// command, unless that button is disabled.
void PressEnter(HWND hDlg)
{
    HWND hFocus = TheDesktop().FocusedWindow();
    if (hFocus && hFocus->parent == hDlg && IsPushButton(hFocus)) {
        ClickButton(hFocus);
        return;
    }
    // IDOK stands when no child is a BS_DEFPUSHBUTTON; with several, the last child wins. An id
    // without a control still sends the command, with a null handle in lParam.
    int nDefault = IDOK;
    for (HWND child : hDlg->children)
        if (ButtonType(child) == BS_DEFPUSHBUTTON)
            nDefault = child->id;
    HWND hDefault = ::GetDlgItem(hDlg, nDefault);
    if (hDefault && !hDefault->enabled)
        return;
    Dispatch(hDlg, WM_COMMAND, MAKELONG(nDefault, BN_CLICKED), reinterpret_cast<LPARAM>(hDefault));
}

}

void ButtonClicked(HWND hButton)
{
    ClickButton(hButton);
}

void ListSelectionChanged(HWND hList, const std::vector<char>& marks)
{
    // Marks {0,1,0} over a stored {1,0,0} are kept and notified; the same report again stops here.
    // Storing precedes the dispatch so that a handler reading the selection finds the new one.
    if (!IsLive(hList) || marks == hList->listSelected)
        return;
    hList->listSelected = marks;
    if ((hList->style & LBS_NOTIFY) && hList->parent)
        Dispatch(hList->parent, WM_COMMAND, MAKELONG(hList->id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
}

void CloseRequested(HWND hWnd)
{
    Dispatch(hWnd, WM_CLOSE, 0, 0);
}

void FilesDropped(HWND hWnd, const std::vector<std::string>& encodedUris)
{
    if (IsLive(hWnd) && (hWnd->exStyle & WS_EX_ACCEPTFILES))
        TakeFiles(hWnd, encodedUris, WM_DROPFILES);
}

void FilesOpened(HWND hWnd, const std::vector<std::string>& encodedUris)
{
    if (IsLive(hWnd) && (hWnd->exStyle & WS_EX_ACCEPTFILES))
        TakeFiles(hWnd, encodedUris, WM_OPENFILES);
}

bool EraseBackground(HWND hWnd, HDC hDC)
{
    if (!IsLive(hWnd))
        return false;
    // BeginPaint hands out the paint DC while the window paints.
    hWnd->paintDC = hDC;
    bool bErased = Dispatch(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0) != 0;
    // Left set, the DC would outlast the call it is valid for.
    if (IsLive(hWnd))
        hWnd->paintDC = nullptr;
    return bErased;
}

void Paint(HWND hWnd, HDC hDC)
{
    if (!IsLive(hWnd))
        return;
    hWnd->paintDC = hDC;
    Dispatch(hWnd, WM_PAINT, 0, 0);
    if (IsLive(hWnd))
        hWnd->paintDC = nullptr;
}

void DrawItem(HWND hButton, HDC hDC, UINT nState, const RECT& rect)
{
    if (!IsLive(hButton))
        return;
    DRAWITEMSTRUCT dis { ODT_BUTTON, UINT(hButton->id), 0, ODA_DRAWENTIRE, nState, hButton, hDC, rect, 0 };
    Dispatch(hButton->parent, WM_DRAWITEM, WPARAM(hButton->id), reinterpret_cast<LPARAM>(&dis));
}

HBRUSH ControlColors(HWND hWnd, HDC hDC, UINT nCtlType)
{
    if (!IsLive(hWnd))
        return nullptr;
    HWND hAsked = nCtlType == CTLCOLOR_DLG ? hWnd : hWnd->parent;
    AFX_CTLCOLOR ctl { hWnd, hDC, nCtlType };
    return reinterpret_cast<HBRUSH>(Dispatch(hAsked, WM_CTLCOLOR, reinterpret_cast<WPARAM>(hDC), reinterpret_cast<LPARAM>(&ctl)));
}

void KeyPressed(HWND hWnd, Key key)
{
    if (!IsLive(hWnd))
        return;
    switch (key) {
    case Key::Enter:
        PressEnter(hWnd);
        break;
    case Key::Escape:
        Dispatch(hWnd, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), 0);
        break;
    case Key::AltF4:
        Dispatch(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

void SystemCommand(HWND hWnd, UINT_PTR nID)
{
    Dispatch(hWnd, WM_SYSCOMMAND, WPARAM(nID), 0);
}

void Placed(HWND hWnd, const RECT& rect)
{
    if (IsLive(hWnd))
        hWnd->rect = rect;
}

void Minimized(HWND hWnd, bool bMinimized)
{
    if (IsLive(hWnd))
        hWnd->minimized = bMinimized;
}

void MessagePosted(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsLive(hWnd, serial))
        return;
    // Taken before Dispatch, so the window's own handlers do not see this message.
    if (message == kOutsideRequestsMessage)
        CarryOutOutsideRequests();
    else
        Dispatch(hWnd, message, wParam, lParam);
}

void TimerTicked(HWND hWnd, UINT_PTR nIDEvent)
{
    Dispatch(hWnd, WM_TIMER, nIDEvent, 0);
}

}
