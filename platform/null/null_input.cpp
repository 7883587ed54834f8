/*
 * Turns simulated clicks, keys, drops and menu choices into the events of vorn::user::events, so
 * that the program reacts through its ordinary handlers. The focus is asked of and set on
 * TheNullDesktop(), while each list's current item and anchor live in g_cursors, which keys and
 * clicks share. A list's new selection is built as a whole set of marks and handed over in one
 * ListSelectionChanged.
 */
#include "null_input.h"

#include <algorithm>
#include <map>

#include "shell/file_uri.h"
#include "user/desktop.h"
#include "user/desktop_events.h"
#include "user/main_window.h"
#include "afxwin.h"
#include "appcommand.h"
#include "null_desktop.h"

namespace vorn::null {
namespace {

namespace peer = vorn::user::peer;

// Each list box's current item (where the keyboard moves from) and the anchor of a
// Shift-extended range, as a list view keeps them.
struct ListCursor {
    // The serial of the window this entry was made for.
    uint64_t serial { 0 };
    int current { 0 };
    int anchor { 0 };
};
std::map<HWND, ListCursor> g_cursors;

ListCursor& CursorOf(HWND hList)
{
    ListCursor& cursor = g_cursors[hList];
    // A handle may come back as another list, which must not inherit the old position; it starts
    // at item 0 again.
    if (cursor.serial != peer::Serial(hList))
        cursor = { peer::Serial(hList), 0, 0 };
    return cursor;
}

bool Usable(HWND hWnd)
{
    if (!vorn::user::IsLive(hWnd))
        return false;
    // A disabled or hidden ancestor rules the control out as well, so the walk goes up to the
    // top-level window.
    for (HWND w = hWnd; w; w = peer::Parent(w))
        if (!peer::Enabled(w) || !peer::Visible(w))
            return false;
    return true;
}

bool IsClickable(HWND hWnd)
{
    // A group box is of class BUTTON too, but takes neither clicks nor focus.
    return vorn::user::IsClass(hWnd, "BUTTON") && vorn::user::ButtonType(hWnd) != BS_GROUPBOX;
}

bool TakesFocus(HWND hWnd)
{
    return IsClickable(hWnd) || vorn::user::IsClass(hWnd, "LISTBOX");
}

void FocusNextTabStop(HWND hTop, HWND hFrom)
{
    const std::vector<HWND>& children = peer::Children(hTop);
    auto from = std::find(children.begin(), children.end(), hFrom);
    // Starts behind hFrom and wraps round: with four children and hFrom at index 1 the order is 2,
    // 3, 0, 1, so hFrom itself comes last. When hFrom is not a child, or null, the search begins
    // at the first one. If none qualifies, the focus stays where it is.
    size_t start = from == children.end() ? 0 : size_t(from - children.begin()) + 1;
    for (size_t i = 0; i < children.size(); ++i) {
        HWND child = children[(start + i) % children.size()];
        if ((peer::Style(child) & WS_TABSTOP) && Usable(child) && TakesFocus(child)) {
            TheNullDesktop().SetFocusTo(child);
            return;
        }
    }
}

// Up and Down move the current item and select it alone; with Shift, an extended list
// selects from the anchor to it.
void MoveInList(HWND hList, int nStep, bool bShift)
{
    int count = int(peer::ListItems(hList).size());
    if (count == 0)
        return;
    ListCursor& cursor = CursorOf(hList);
    // The clamp lets Home and End pass the whole count as a step: in a list of 5 with item 3
    // current, Home gives 3 - 5 = -2, held at 0, and End gives 8, held at 4.
    cursor.current = std::clamp(cursor.current + nStep, 0, count - 1);
    std::vector<char> marks(size_t(count), 0);
    if (bShift && (peer::Style(hList) & LBS_EXTENDEDSEL)) {
        for (int i = std::min(cursor.anchor, cursor.current); i <= std::max(cursor.anchor, cursor.current); ++i)
            marks[size_t(i)] = 1;
    } else {
        // Without Shift the anchor follows the current item, and with it the start of a later
        // range: from item 2, Down and then Shift+Down twice selects 3 to 5 in an extended list.
        cursor.anchor = cursor.current;
        marks[size_t(cursor.current)] = 1;
    }
    vorn::user::events::ListSelectionChanged(hList, marks);
}

void PressKeyInList(HWND hList, Key key, Modifiers modifiers)
{
    int count = int(peer::ListItems(hList).size());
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
    // The keyboard's one play/pause key toggles, as on the Qt desktop.
    case Key::MediaPlay: return APPCOMMAND_MEDIA_PLAY_PAUSE;
    case Key::MediaPlayPause: return APPCOMMAND_MEDIA_PLAY_PAUSE;
    case Key::MediaPause: return APPCOMMAND_MEDIA_PAUSE;
    case Key::MediaStop: return APPCOMMAND_MEDIA_STOP;
    case Key::MediaNext: return APPCOMMAND_MEDIA_NEXTTRACK;
    case Key::MediaPrevious: return APPCOMMAND_MEDIA_PREVIOUSTRACK;
    // 0 stands for a key that is no media key; SendMediaKey tests for it.
    default: return 0;
    }
}

// A media key in the main window is its application command.
bool SendMediaKey(HWND hWnd, Key key)
{
    short nCmd = AppCommandOf(key);
    // When this is false, PressKey goes on with the key as an ordinary one, which for a media key
    // has no effect.
    return nCmd && hWnd == vorn::user::MainWindow() && vorn::user::SendAppCommand(nCmd, FAPPCOMMAND_KEY);
}

}

void ClickControl(HWND hCtl)
{
    if (!Usable(hCtl))
        return;
    // The focus moves before the click is reported, since the click's handler may move it again or
    // close the window.
    if (TakesFocus(hCtl))
        TheNullDesktop().SetFocusTo(hCtl);
    if (IsClickable(hCtl))
        vorn::user::events::ButtonClicked(hCtl);
}

void PressKey(HWND hWnd, Key key, Modifiers modifiers)
{
    if (!vorn::user::IsLive(hWnd) || SendMediaKey(hWnd, key))
        return;
    HWND hFocus = TheNullDesktop().FocusedWindow();
    // A focused control counts only as a direct child of hWnd; a focus held in another window must
    // not receive this key.
    if (hFocus && peer::Parent(hFocus) != hWnd)
        hFocus = nullptr;
    switch (key) {
    case Key::Return:
    case Key::Enter:
        // Enter goes to the window even when a button has the focus; Space is the key that presses
        // the focused button.
        vorn::user::events::KeyPressed(hWnd, vorn::user::events::Key::Enter);
        return;
    case Key::Escape:
        vorn::user::events::KeyPressed(hWnd, vorn::user::events::Key::Escape);
        return;
    case Key::F4:
        if (modifiers.alt)
            vorn::user::events::KeyPressed(hWnd, vorn::user::events::Key::AltF4);
        return;
    case Key::Tab:
        FocusNextTabStop(hWnd, hFocus);
        return;
    case Key::Space:
        if (hFocus && IsClickable(hFocus) && !modifiers.alt)
            vorn::user::events::ButtonClicked(hFocus);
        return;
    default:
        if (hFocus && vorn::user::IsClass(hFocus, "LISTBOX"))
            PressKeyInList(hFocus, key, modifiers);
        return;
    }
}

void ClickListItems(HWND hList, const std::vector<int>& indexes)
{
    if (!Usable(hList))
        return;
    TheNullDesktop().SetFocusTo(hList);
    const bool bExtended = peer::Style(hList) & LBS_EXTENDEDSEL;
    bool first = true;
    for (int index : indexes) {
        // Count and marks are read anew for each click, as the handler of the one before may have
        // changed the list.
        size_t count = peer::ListItems(hList).size();
        // A skipped index leaves first set, so the next valid one is still the plain click.
        if (index < 0 || size_t(index) >= count)
            continue;
        std::vector<char> marks = peer::ListMarks(hList);
        marks.resize(count, 0);
        if (first || !bExtended) {
            // A plain click selects the item alone; so does any click in a single-selection
            // list, where Ctrl on the one selected item clears it.
            bool clears = !first && marks[size_t(index)];
            std::fill(marks.begin(), marks.end(), char(0));
            marks[size_t(index)] = clears ? 0 : 1;
        } else {
            // In an extended list the later clicks toggle: indexes 1, 3, 1 mark item 1, then 1 and
            // 3, then 3 alone, as long as the handlers leave the selection as reported.
            marks[size_t(index)] = marks[size_t(index)] ? 0 : 1;
        }
        ListCursor& cursor = CursorOf(hList);
        // A following Shift+Up or Shift+Down extends from the last item clicked, even if that
        // click cleared it.
        cursor.current = cursor.anchor = index;
        vorn::user::events::ListSelectionChanged(hList, marks);
        first = false;
    }
}

void RequestClose(HWND hWnd)
{
    // A window with a parent is left alone: only a top-level one is asked to close.
    if (vorn::user::IsLive(hWnd) && !peer::Parent(hWnd))
        vorn::user::events::CloseRequested(hWnd);
}

void DropFiles(HWND hWnd, const std::vector<std::string>& paths)
{
    std::vector<std::string> uris;
    for (const std::string& path : paths)
        uris.push_back(vorn::shell::UriFromLocalPath(path));
    vorn::user::events::FilesDropped(hWnd, uris);
}

bool IsSystemMenuKey(Key key, Modifiers modifiers)
{
    const bool bPlain = !modifiers.shift && !modifiers.control && !modifiers.alt;
    // Alt+Space counts with Shift or Control held too, while Shift+F10 and Menu allow no further
    // modifier.
    return (key == Key::Space && modifiers.alt) || (key == Key::F10 && modifiers.shift && !modifiers.control && !modifiers.alt)
        || (key == Key::Menu && bPlain);
}

std::vector<std::string> OpenSystemMenu(HWND hWnd, const std::string& choose)
{
    std::vector<std::string> texts;
    if (!vorn::user::IsLive(hWnd))
        return texts;
    UINT_PTR nChosen = 0;
    bool bChosen = false;
    for (const vorn::user::MenuItem& item : peer::SystemMenuItems(hWnd)) {
        // What the menu shows of an item: its name, without the shortcut after the tab.
        std::string text = (item.flags & MF_SEPARATOR) ? std::string() : item.text.substr(0, item.text.find('\t'));
        // The first of several items with the same text wins; a separator, listed as an empty
        // text, cannot be chosen, and an empty choose only lists the menu.
        if (!(item.flags & MF_SEPARATOR) && !choose.empty() && text == choose && !bChosen) {
            nChosen = item.id;
            bChosen = true;
        }
        texts.push_back(text);
    }
    // Sent after the loop, because the command's handler may change the menu or destroy the window
    // while the items are still being walked.
    if (bChosen)
        vorn::user::events::SystemCommand(hWnd, nChosen);
    return texts;
}

}
