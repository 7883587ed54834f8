// How a CWnd receives its messages: the message map first, then the default handling.
#include <vector>

#include "afxwin.h"
#include "default_procs.h"

namespace {

// One message in the course of being handled, kept as it was dispatched so that Default can repeat
// it.
struct CurrentMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The innermost message is last. A handler may send others before it returns, so a single slot
// would be overwritten by the nested one.
std::vector<CurrentMessage>& MessageStack()
{
    static std::vector<CurrentMessage> stack;
    return stack;
}

}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Pushed before and popped after the call, so that once a nested message has returned, Default
    // in the outer handler finds its own message again.
    MessageStack().push_back({ hWnd, message, wParam, lParam });
    LRESULT result = pWnd->WindowProc(message, wParam, lParam);
    MessageStack().pop_back();
    return result;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return vorn::user::DefaultWindowProc(m_hWnd, message, wParam, lParam);
}

// Runs the default handling with the arguments that were dispatched, not with those the handler
// received or changed. The default handlers at the end pass none on for this reason. Outside a
// dispatched message there is nothing to repeat, and the answer is 0.
LRESULT CWnd::Default()
{
    if (MessageStack().empty())
        return 0;
    const CurrentMessage& current = MessageStack().back();
    // The fields are passed by value, so a nested push that moves the vector's storage during this
    // call does not disturb them.
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    // The low word is the ID and the high word the notification code: 0x00010005 looks for ID 5
    // with code 1.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode)
{
    return CCmdTarget::OnCmdMsg(nID, nCode);
}

// FALSE means the child did not take the message, and OnWndMsg then searches the parent's own map.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"

// The three handler arguments travel in the structure behind lParam, and the returned brush
// becomes the message's result.
LRESULT CallCtlColor(CWnd* wnd, AFX_PMSG pfn, LPARAM lParam)
{
    auto* pCtl = reinterpret_cast<AFX_CTLCOLOR*>(lParam);
    HBRUSH hBrush = (wnd->*reinterpret_cast<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(pfn))(
        CDC::FromHandle(pCtl->hDC), CWnd::FromHandle(pCtl->hWnd), pCtl->nCtlType);
    return reinterpret_cast<LRESULT>(hBrush);
}

void CallAppCommand(CWnd* wnd, AFX_PMSG pfn, WPARAM wParam, LPARAM lParam)
{
    (wnd->*reinterpret_cast<void (CWnd::*)(CWnd*, UINT, UINT, UINT)>(pfn))(
        CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), UINT(GET_APPCOMMAND_LPARAM(lParam)), GET_DEVICE_LPARAM(lParam), GET_KEYSTATE_LPARAM(lParam));
}

// Calls the map's handler in the shape its signature names; FALSE for a shape unknown here.
BOOL CallMapEntry(CWnd* wnd, const AFX_MSGMAP_ENTRY& entry, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The map stores every handler as AFX_PMSG, so nSig alone tells its real type. The cast must
    // restore exactly that type, as calling through another one is undefined. Cases without a
    // result leave the 0 that OnWndMsg has set.
    switch (entry.nSig) {
    case AfxSig_vv:
        (wnd->*reinterpret_cast<void (CWnd::*)()>(entry.pfn))();
        break;
    case AfxSig_bD:
        *pResult = (wnd->*reinterpret_cast<BOOL (CWnd::*)(CDC*)>(entry.pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_hDWw:
        *pResult = CallCtlColor(wnd, entry.pfn, lParam);
        break;
    case AfxSig_vwl:
        (wnd->*reinterpret_cast<void (CWnd::*)(UINT, LPARAM)>(entry.pfn))(UINT(wParam), lParam);
        break;
    case AfxSig_vw:
        (wnd->*reinterpret_cast<void (CWnd::*)(UINT)>(entry.pfn))(UINT(wParam));
        break;
    case AfxSig_hv:
        *pResult = reinterpret_cast<LRESULT>((wnd->*reinterpret_cast<HCURSOR (CWnd::*)()>(entry.pfn))());
        break;
    case AfxSig_vh:
        (wnd->*reinterpret_cast<void (CWnd::*)(HDROP)>(entry.pfn))(reinterpret_cast<HDROP>(wParam));
        break;
    case AfxSig_lwl:
        *pResult = (wnd->*reinterpret_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(entry.pfn))(wParam, lParam);
        break;
    case AfxSig_vWuuu:
        CallAppCommand(wnd, entry.pfn, wParam, lParam);
        // The command was taken: the platform passes it no further.
        *pResult = TRUE;
        break;
    default:
        // OnWndMsg passes this on, so the message gets the default handling as if the map had no
        // entry for it.
        return FALSE;
    }
    return TRUE;
}

#pragma GCC diagnostic pop

}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Commands are looked up by ID and code, so they take their own path. One that no entry takes
    // goes on to the default handling.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        auto* pDIS = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // The child gets the first chance to draw itself; without an object for it, or when it
        // declines, the parent's handler is looked up.
        CWnd* pChild = pDIS ? FromHandlePermanent(pDIS->hwndItem) : nullptr;
        if (pChild && pChild->OnChildNotify(message, wParam, lParam, pResult))
            return TRUE;
    }
    // Other messages carry no code or ID, so their entries must hold code 0 and an ID range that
    // includes 0.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    if (!entry)
        return FALSE;
    *pResult = 0;
    return CallMapEntry(this, *entry, wParam, lParam, pResult);
}

// The default handlers: each does what the window would do without the program.
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnTimer(UINT) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
// The answer of Default is dropped here, so CallMapEntry reports the command as taken even if no
// parent took it.
void CWnd::OnAppCommand(CWnd*, UINT, UINT, UINT) { Default(); }
