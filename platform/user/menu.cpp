/*
 * Keeps menus as plain item lists behind their handles. A window's system menu is made at the
 * first request and stored in the window, so items appended later join the same list.
 */
#include <map>
#include <memory>

#include "afxwin.h"
#include "window_object.h"

HMENU GetSystemMenu(HWND hWnd, BOOL bRevert)
{
    if (!vorn::user::IsLive(hWnd) || !(hWnd->style & WS_SYSMENU))
        return nullptr;
    // Reverting throws away the appended items too, and handles taken earlier become invalid. The
    // next call without bRevert builds the standard menu again.
    if (bRevert) {
        delete hWnd->systemMenu;
        hWnd->systemMenu = nullptr;
        return nullptr;
    }
    if (!hWnd->systemMenu) {
        // The items of a fixed-size dialog's system menu; the program may append its own.
        hWnd->systemMenu = new HMENU__ { {
            { MF_STRING, SC_MOVE, "移動(&M)" },
            { MF_SEPARATOR, 0, "" },
            { MF_STRING, SC_CLOSE, "閉じる(&C)\tAlt+F4" },
        } };
    }
    return hWnd->systemMenu;
}

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    if (!hMenu)
        return FALSE;
    hMenu->items.push_back({ uFlags, uIDNewItem, (uFlags & MF_SEPARATOR) || !lpNewItem ? "" : lpNewItem });
    return TRUE;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    // The map owns the wrappers: a handle gets the same CMenu each time, and callers must not
    // delete it.
    static std::map<HMENU, std::unique_ptr<CMenu>> wrappers;
    auto& slot = wrappers[hMenu];
    if (!slot)
        slot = std::make_unique<CMenu>();
    slot->m_hMenu = hMenu;
    return slot.get();
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

UINT CMenu::GetMenuItemCount() const
{
    return m_hMenu ? UINT(m_hMenu->items.size()) : 0;
}
