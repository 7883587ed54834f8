#include "null_input.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "../shell/drop_delivery.h"
#include "../user/default_procs.h"
#include "afxwin.h"
#include "appcommand.h"
#include "null_desktop.h"

namespace nulldesk {
namespace {

// Each list box's current item (where the keyboard moves from) and the anchor of a
// Shift-extended range, as a list view keeps them.
struct ListCursor {
    uint64_t serial { 0 };
    int current { 0 };
    int anchor { 0 };
};
std::map<HWND, ListCursor> g_cursors;

ListCursor& CursorOf(HWND hList)
{
    ListCursor& cursor = g_cursors[hList];
    if (cursor.serial != hList->serial)
        cursor = { hList->serial, 0, 0 };
    return cursor;
}

bool Usable(HWND hWnd)
{
    if (!user::IsLive(hWnd))
        return false;
    for (HWND w = hWnd; w; w = w->parent)
        if (!w->enabled || !w->visible)
            return false;
    return true;
}

bool IsPushButton(HWND hWnd)
{
    DWORD type = user::ButtonType(hWnd);
    return user::IsClass(hWnd, "BUTTON") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW);
}

bool IsClickable(HWND hWnd)
{
    return user::IsClass(hWnd, "BUTTON") && user::ButtonType(hWnd) != BS_GROUPBOX;
}

// Enter: the focused push button, else the dialog's default button.
void PressEnter(HWND hTop)
{
    HWND hFocus = TheNullDesktop().FocusedWindow();
    if (hFocus && hFocus->parent == hTop && IsPushButton(hFocus)) {
        user::ClickButton(hFocus);
        return;
    }
    int nDefault = IDOK;
    for (HWND child : hTop->children)
        if (user::ButtonType(child) == BS_DEFPUSHBUTTON)
            nDefault = child->id;
    HWND hDefault = ::GetDlgItem(hTop, nDefault);
    if (hDefault && !hDefault->enabled)
        return;
    user::Dispatch(hTop, WM_COMMAND, MAKELONG(nDefault, BN_CLICKED), reinterpret_cast<LPARAM>(hDefault));
}

void FocusNextTabStop(HWND hTop, HWND hFrom)
{
    const std::vector<HWND>& children = hTop->children;
    auto from = std::find(children.begin(), children.end(), hFrom);
    size_t start = from == children.end() ? 0 : size_t(from - children.begin()) + 1;
    for (size_t i = 0; i < children.size(); ++i) {
        HWND child = children[(start + i) % children.size()];
        if ((child->style & WS_TABSTOP) && Usable(child) && (IsClickable(child) || user::IsClass(child, "LISTBOX"))) {
            TheNullDesktop().SetFocusTo(child);
            return;
        }
    }
}

// Up and Down move the current item and select it alone; with Shift, an extended list
// selects from the anchor to it.
void MoveInList(HWND hList, int nStep, bool bShift)
{
    int count = int(hList->listItems.size());
    if (count == 0)
        return;
    ListCursor& cursor = CursorOf(hList);
    cursor.current = std::clamp(cursor.current + nStep, 0, count - 1);
    std::vector<char> selected(size_t(count), 0);
    if (bShift && (hList->style & LBS_EXTENDEDSEL)) {
        for (int i = std::min(cursor.anchor, cursor.current); i <= std::max(cursor.anchor, cursor.current); ++i)
            selected[size_t(i)] = 1;
    } else {
        cursor.anchor = cursor.current;
        selected[size_t(cursor.current)] = 1;
    }
    user::ListSelectionChangedByUser(hList, selected);
}

void PressKeyInList(HWND hList, Key key, Modifiers modifiers)
{
    int count = int(hList->listItems.size());
    switch (key) {
    case Key::Up: MoveInList(hList, -1, modifiers.shift); break;
    case Key::Down: MoveInList(hList, 1, modifiers.shift); break;
    case Key::Home: MoveInList(hList, -count, modifiers.shift); break;
    case Key::End: MoveInList(hList, count, modifiers.shift); break;
    default: break;
    }
}

short AppCommandOf(Key key)
{
    switch (key) {
    case Key::MediaPlay: return APPCOMMAND_MEDIA_PLAY;
    case Key::MediaPlayPause: return APPCOMMAND_MEDIA_PLAY_PAUSE;
    case Key::MediaPause: return APPCOMMAND_MEDIA_PAUSE;
    case Key::MediaStop: return APPCOMMAND_MEDIA_STOP;
    case Key::MediaNext: return APPCOMMAND_MEDIA_NEXTTRACK;
    case Key::MediaPrevious: return APPCOMMAND_MEDIA_PREVIOUSTRACK;
    default: return 0;
    }
}

// Queued, as the platform queues a key: the press returns before the command acts.
bool SendAppCommand(HWND hWnd, Key key)
{
    short nCmd = AppCommandOf(key);
    CWinApp* pApp = AfxGetApp();
    if (!nCmd || !pApp || !pApp->m_pMainWnd || pApp->m_pMainWnd->m_hWnd != hWnd)
        return false;
    ::PostMessage(hWnd, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hWnd), MAKELONG(0, WORD(nCmd) | FAPPCOMMAND_KEY));
    return true;
}

std::string FileUrl(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

}

void ClickControl(HWND hCtl)
{
    if (!Usable(hCtl))
        return;
    if (IsClickable(hCtl) || user::IsClass(hCtl, "LISTBOX"))
        TheNullDesktop().SetFocusTo(hCtl);
    if (IsClickable(hCtl))
        user::ClickButton(hCtl);
}

void PressKey(HWND hWnd, Key key, Modifiers modifiers)
{
    if (!user::IsLive(hWnd))
        return;
    if (SendAppCommand(hWnd, key))
        return;
    HWND hFocus = TheNullDesktop().FocusedWindow();
    if (hFocus && hFocus->parent != hWnd)
        hFocus = nullptr;
    switch (key) {
    case Key::Return:
    case Key::Enter:
        PressEnter(hWnd);
        return;
    case Key::Escape:
        user::Dispatch(hWnd, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), 0);
        return;
    case Key::F4:
        if (modifiers.alt)
            user::Dispatch(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    case Key::Tab:
        FocusNextTabStop(hWnd, hFocus);
        return;
    case Key::Space:
        if (hFocus && IsClickable(hFocus) && !modifiers.alt)
            user::ClickButton(hFocus);
        return;
    default:
        if (hFocus && user::IsClass(hFocus, "LISTBOX"))
            PressKeyInList(hFocus, key, modifiers);
        return;
    }
}

void ClickListItems(HWND hList, const std::vector<int>& indexes)
{
    if (!Usable(hList))
        return;
    TheNullDesktop().SetFocusTo(hList);
    const bool bExtended = hList->style & LBS_EXTENDEDSEL;
    bool first = true;
    for (int index : indexes) {
        if (index < 0 || size_t(index) >= hList->listItems.size())
            continue;
        std::vector<char> selected = hList->listSelected;
        selected.resize(hList->listItems.size(), 0);
        if (first || !bExtended) {
            // A plain click selects the item alone; so does any click in a single-selection list,
            // where Ctrl on the one selected item clears it.
            bool clears = !first && selected[size_t(index)];
            std::fill(selected.begin(), selected.end(), char(0));
            selected[size_t(index)] = clears ? 0 : 1;
        } else {
            selected[size_t(index)] = selected[size_t(index)] ? 0 : 1;
        }
        ListCursor& cursor = CursorOf(hList);
        cursor.current = cursor.anchor = index;
        user::ListSelectionChangedByUser(hList, selected);
        first = false;
    }
}

void RequestClose(HWND hWnd)
{
    // The close box asks; the program decides.
    if (user::IsLive(hWnd) && !hWnd->parent)
        user::Dispatch(hWnd, WM_CLOSE, 0, 0);
}

void DropFiles(HWND hWnd, const std::vector<std::string>& paths)
{
    if (!user::IsLive(hWnd) || !(hWnd->exStyle & WS_EX_ACCEPTFILES))
        return;
    std::vector<std::string> uris;
    for (const std::string& path : paths)
        uris.push_back(FileUrl(path));
    shell::DeliverDroppedUris(hWnd, uris);
}

}
