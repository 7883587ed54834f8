// A person's actions on the null desktop, as its own widgets would turn them into the
// window service's events: clicks, keys, list selections, the close request, drops. The
// test driver is the person.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace vorn::null {

enum class Key {
    Other, Return, Enter, Escape, Space, Tab, Up, Down, Home, End, F4, F10, Menu,
    MediaPlay, MediaPlayPause, MediaPause, MediaStop, MediaNext, MediaPrevious
};

struct Modifiers {
    bool shift { false };
    bool control { false };
    bool alt { false };
};

// A mouse click in the middle of a control: it takes the focus, and a button is pressed.
void ClickControl(HWND hCtl);
// A key pressed in top-level hWnd, to its focused control if it has one; a media key in
// the main window is its application command.
void PressKey(HWND hWnd, Key key, Modifiers modifiers = {});
// Clicks on the items of a list box: the first plain, the others with Ctrl held.
void ClickListItems(HWND hList, const std::vector<int>& indexes);
// The window manager's close box.
void RequestClose(HWND hWnd);
// Files dragged from a file manager and dropped on a window, as local file: URLs.
void DropFiles(HWND hWnd, const std::vector<std::string>& paths);
// Alt+Space, Shift+F10 and the Menu key open the system menu, whichever control has the
// focus.
bool IsSystemMenuKey(Key key, Modifiers modifiers);
// The system menu of top-level hWnd, opened by its keys: the items it shows (a separator
// as an empty text); the one whose text is choose is chosen, else the menu closes.
std::vector<std::string> OpenSystemMenu(HWND hWnd, const std::string& choose);

}
