/*
 * Delivers messages to windows and supplies the behaviour a window has without program code.
 * Dispatch hands a message to the attached CWnd, whose unhandled messages come back to
 * DefaultWindowProc, or goes there directly when none is attached. DefaultWindowProc tries the
 * procedure of the window's class, then the common one. State is changed in the window object
 * first and then mirrored to the desktop with a Sync call. Destruction sends WM_DESTROY down the
 * tree while the peer and the object still exist.
 */
#include "default_procs.h"

#include <algorithm>
#include <cstring>

#include "afxwin.h"
#include "desktop.h"
#include "help_viewer.h"
#include "main_window.h"
#include "outside_requests.h"

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace vorn::user {
namespace {

// Copies at most cchMax - 1 characters and then a null: "hello" with cchMax 4 stores "hel" and
// returns 3. The null is not counted in the result.
LRESULT CopyText(const std::string& text, WPARAM cchMax, LPARAM buffer)
{
    if (!buffer || cchMax == 0)
        return 0;
    size_t n = std::min(text.size(), size_t(cchMax) - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
    reinterpret_cast<char*>(buffer)[n] = '\0';
    return LRESULT(n);
}

bool ValidIndex(HWND hWnd, WPARAM index)
{
    // The index is unsigned, so a -1 from the caller becomes a huge number and fails this test as
    // well.
    return index < hWnd->listItems.size();
}

// Items and marks are parallel lists with one mark per item, so both grow before the desktop is
// told. A null text is added as an empty item, and the result is the new item's index.
LRESULT AddListItem(HWND hWnd, LPARAM text)
{
    hWnd->listItems.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    hWnd->listSelected.push_back(0);
    TheDesktop().SyncListInserted(hWnd, int(hWnd->listItems.size()) - 1);
    return LRESULT(hWnd->listItems.size()) - 1;
}

LRESULT DeleteListItem(HWND hWnd, WPARAM index)
{
    if (!ValidIndex(hWnd, index))
        return LB_ERR;
    hWnd->listItems.erase(hWnd->listItems.begin() + index);
    hWnd->listSelected.erase(hWnd->listSelected.begin() + index);
    TheDesktop().SyncListDeleted(hWnd, int(index));
    // The answer is the number of items left, not an index.
    return LRESULT(hWnd->listItems.size());
}

LRESULT ClearListItems(HWND hWnd)
{
    hWnd->listItems.clear();
    hWnd->listSelected.clear();
    TheDesktop().SyncListReset(hWnd);
    return 0;
}

LRESULT CopyListItem(HWND hWnd, WPARAM index, LPARAM buffer)
{
    if (!ValidIndex(hWnd, index))
        return LB_ERR;
    // The message carries no buffer size, so the whole item is copied with its null. The caller
    // must provide LB_GETTEXTLEN plus one bytes.
    return CopyText(hWnd->listItems[index], hWnd->listItems[index].size() + 1, buffer);
}

// The item index travels in lParam; -1 means every item.
LRESULT MarkListItem(HWND hWnd, WPARAM select, LPARAM index)
{
    if (index == -1) {
        std::fill(hWnd->listSelected.begin(), hWnd->listSelected.end(), char(select ? 1 : 0));
    } else if (index >= 0 && ValidIndex(hWnd, WPARAM(index))) {
        hWnd->listSelected[size_t(index)] = select ? 1 : 0;
    } else {
        return LB_ERR;
    }
    TheDesktop().SyncListSelection(hWnd, index == -1 ? -1 : int(index));
    return 0;
}

LRESULT ListBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    *handled = true;
    switch (message) {
    case LB_GETCOUNT:
        return LRESULT(hWnd->listItems.size());
    case LB_ADDSTRING:
        return AddListItem(hWnd, lParam);
    case LB_DELETESTRING:
        return DeleteListItem(hWnd, wParam);
    case LB_RESETCONTENT:
        return ClearListItems(hWnd);
    case LB_GETTEXT:
        return CopyListItem(hWnd, wParam, lParam);
    case LB_GETTEXTLEN:
        return ValidIndex(hWnd, wParam) ? LRESULT(hWnd->listItems[wParam].size()) : LB_ERR;
    case LB_GETSEL:
        return ValidIndex(hWnd, wParam) ? LRESULT(hWnd->listSelected[wParam] ? 1 : 0) : LB_ERR;
    case LB_SETSEL:
        return MarkListItem(hWnd, wParam, lParam);
    case LB_GETSELCOUNT:
        // Marks are stored as exactly 0 or 1, so counting the ones gives the number of selected
        // items.
        return LRESULT(std::count(hWnd->listSelected.begin(), hWnd->listSelected.end(), 1));
    default:
        *handled = false;
        return 0;
    }
}

// A two-state check box is checked by any non-zero value (a settings file may hold 2 or
// -1), so that reading it back gives only 0 or 1.
int CheckStateFor(HWND hWnd, WPARAM wParam)
{
    DWORD type = ButtonType(hWnd);
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)
        return wParam ? BST_CHECKED : BST_UNCHECKED;
    // Other button types keep the value as given, which leaves room for a third state.
    return int(wParam);
}

LRESULT ButtonProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM, bool* handled)
{
    *handled = true;
    switch (message) {
    case BM_GETCHECK:
        return hWnd->check;
    case BM_SETCHECK:
        // Nothing is dispatched to the parent here; BM_CLICK does that through ClickButton.
        hWnd->check = CheckStateFor(hWnd, wParam);
        TheDesktop().SyncCheck(hWnd);
        return 0;
    case BM_CLICK:
        ClickButton(hWnd);
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

LRESULT StaticProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    *handled = true;
    switch (message) {
    case STM_SETIMAGE: {
        // Icon and bitmap have separate fields, so setting one keeps the other. The previous
        // handle is returned and not deleted, which leaves it to the caller.
        if (wParam == IMAGE_ICON) {
            HICON old = hWnd->icon;
            hWnd->icon = reinterpret_cast<HICON>(lParam);
            TheDesktop().SyncImage(hWnd);
            return reinterpret_cast<LRESULT>(old);
        }
        HBITMAP old = hWnd->image;
        hWnd->image = reinterpret_cast<HBITMAP>(lParam);
        TheDesktop().SyncImage(hWnd);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(hWnd->icon)
                                    : reinterpret_cast<LRESULT>(hWnd->image);
    case STM_SETICON: {
        HICON old = hWnd->icon;
        hWnd->icon = reinterpret_cast<HICON>(wParam);
        TheDesktop().SyncImage(hWnd);
        return reinterpret_cast<LRESULT>(old);
    }
    default:
        *handled = false;
        return 0;
    }
}

LRESULT SystemCommand(HWND hWnd, WPARAM wParam)
{
    // The low four bits are not part of the command: 0xF012 is handled as 0xF010, SC_MOVE.
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        // Dispatched instead of destroying the window here, so that a program's own WM_CLOSE
        // handler decides first.
        Dispatch(hWnd, WM_CLOSE, 0, 0);
        break;
    case SC_MOVE:
        TheDesktop().StartWindowManagerMove(hWnd);
        break;
    case SC_SIZE:
        // Only a window with a sizing border can be sized; a dialog frame cannot.
        if (hWnd->style & WS_THICKFRAME)
            TheDesktop().StartWindowManagerSize(hWnd);
        break;
    case SC_MINIMIZE:
        ShowWindow(hWnd, SW_MINIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hWnd, SW_RESTORE);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CommonProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        hWnd->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        TheDesktop().SyncText(hWnd);
        return TRUE;
    case WM_GETTEXT:
        // The title of a window with a foreignId is asked of the desktop on each call, as the text
        // field is not used for it.
        return CopyText(hWnd->foreignId ? TheDesktop().ForeignTitle(hWnd) : hWnd->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return LRESULT(hWnd->foreignId ? TheDesktop().ForeignTitle(hWnd).size() : hWnd->text.size());
    case WM_SETICON: {
        // Every wParam other than ICON_BIG means the small icon.
        HICON& slot = wParam == ICON_BIG ? hWnd->bigIcon : hWnd->smallIcon;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        TheDesktop().SyncIcons(hWnd);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_CLOSE:
        // A dialog's close box is its Cancel; another window goes away.
        if (IsDialog(hWnd))
            Dispatch(hWnd, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), 0);
        else
            DestroyWindowTree(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        return SystemCommand(hWnd, wParam);
    case kHelpViewerFailed:
        ShowHelpViewerFailures(hWnd);
        return 0;
    case WM_APPCOMMAND:
        // A control passes the command up; a top-level window that did not take it ends it.
        if (hWnd->parent && (hWnd->style & WS_CHILD))
            return Dispatch(hWnd->parent, message, wParam, lParam);
        return FALSE;
    default:
        return 0;
    }
}

}

LRESULT DefaultWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler may destroy its window and still call Default afterwards, so the handle is checked
    // again here.
    if (!IsLive(hWnd))
        return 0;
    // A separate flag is needed because 0 is also a real answer, such as LB_GETCOUNT on an empty
    // list.
    bool handled = false;
    LRESULT result = 0;
    if (IsClass(hWnd, "LISTBOX"))
        result = ListBoxProc(hWnd, message, wParam, lParam, &handled);
    else if (IsClass(hWnd, "BUTTON"))
        result = ButtonProc(hWnd, message, wParam, lParam, &handled);
    else if (IsClass(hWnd, "STATIC"))
        result = StaticProc(hWnd, message, wParam, lParam, &handled);
    return handled ? result : CommonProc(hWnd, message, wParam, lParam);
}

LRESULT Dispatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsLive(hWnd))
        return 0;
    // Noted before delivery, so it happens even when the program's handler takes WM_CLOSE and
    // never reaches the default handling.
    if (message == WM_CLOSE && hWnd == MainWindow())
        NoteMainWindowClosing(hWnd);
    if (hWnd->wnd)
        return AfxCallWndProc(hWnd->wnd, hWnd, message, wParam, lParam);
    return DefaultWindowProc(hWnd, message, wParam, lParam);
}

void ClickButton(HWND hButton)
{
    if (!IsLive(hButton) || !hButton->enabled)
        return;
    // Only the automatic check box toggles itself. The new state is stored before the parent is
    // told, so its handler already reads the new value. Any state other than checked becomes
    // checked.
    if (ButtonType(hButton) == BS_AUTOCHECKBOX) {
        hButton->check = hButton->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        TheDesktop().SyncCheck(hButton);
    }
    if (hButton->parent)
        Dispatch(hButton->parent, WM_COMMAND, MAKELONG(hButton->id, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
}

namespace {

// Tells the parent before its children. Handlers may destroy windows on the way, so the child list
// is copied and each child is checked before its turn.
void SendDestroy(HWND hWnd)
{
    Dispatch(hWnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children = hWnd->children;
    for (HWND child : children)
        if (IsLive(child))
            SendDestroy(child);
}

}

// Does nothing for a dead window or one already being destroyed, so repeated calls are harmless.
void DestroyWindowTree(HWND hWnd)
{
    if (!IsLive(hWnd) || hWnd->destroying)
        return;
    // Set before any handler runs: one that destroys this window again from WM_DESTROY then
    // returns at the test above instead of recursing.
    hWnd->destroying = true;
    if (hWnd == MainWindow())
        NoteMainWindowGone(hWnd);
    TheDesktop().StopAllTimers(hWnd);
    SendDestroy(hWnd);
    // Handlers ran in SendDestroy, so the window may be gone by now and its handle must not be
    // used unchecked.
    if (!IsLive(hWnd))
        return;
    // The peer goes first, because Destroy still needs the window object behind the handle.
    TheDesktop().Destroy(hWnd);
    DeleteWindow(hWnd);
}

}
