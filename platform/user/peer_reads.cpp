// What a backend reads of a window: the window object's state, one field at a time.
#include "afxwin.h"
#include "window_object.h"

namespace vorn::user::peer {

// These one-line reads do not check the handle, so the caller must pass a live window.
uint64_t Serial(HWND hWnd) { return hWnd->serial; }
int Id(HWND hWnd) { return hWnd->id; }
DWORD Style(HWND hWnd) { return hWnd->style; }
DWORD ExStyle(HWND hWnd) { return hWnd->exStyle; }
// The functions that return references hand out the window's own data: it follows later changes
// and ends with the window.
const std::string& Text(HWND hWnd) { return hWnd->text; }
const RECT& Rect(HWND hWnd) { return hWnd->rect; }
bool Visible(HWND hWnd) { return hWnd->visible; }
bool Enabled(HWND hWnd) { return hWnd->enabled; }
bool Minimized(HWND hWnd) { return hWnd->minimized; }
HWND Parent(HWND hWnd) { return hWnd->parent; }
HWND Owner(HWND hWnd) { return hWnd->owner; }
const std::vector<HWND>& Children(HWND hWnd) { return hWnd->children; }
const std::vector<std::string>& ListItems(HWND hWnd) { return hWnd->listItems; }
const std::vector<char>& ListMarks(HWND hWnd) { return hWnd->listSelected; }
int Check(HWND hWnd) { return hWnd->check; }
HBITMAP Image(HWND hWnd) { return hWnd->image; }
HICON Icon(HWND hWnd) { return hWnd->icon; }
HICON BigIcon(HWND hWnd) { return hWnd->bigIcon; }
HICON SmallIcon(HWND hWnd) { return hWnd->smallIcon; }
const std::string& FontFace(HWND hWnd) { return hWnd->fontFace; }
int FontPixelHeight(HWND hWnd) { return hWnd->fontPixelHeight; }
unsigned long ForeignId(HWND hWnd) { return hWnd->foreignId; }

// Reading goes through GetSystemMenu, so the first read may create the standard menu. A dead
// window, or one without WS_SYSMENU, gives the shared empty list.
const std::vector<MenuItem>& SystemMenuItems(HWND hWnd)
{
    static const std::vector<MenuItem> none;
    HMENU hMenu = ::GetSystemMenu(hWnd, FALSE);
    return hMenu ? hMenu->items : none;
}

// Null is accepted here, but a handle to a deleted window is not.
Peer* PeerOf(HWND hWnd) { return hWnd ? hWnd->peer.get() : nullptr; }
// The window owns its peer; setting another destroys the previous one.
void SetPeer(HWND hWnd, std::unique_ptr<Peer> peer) { hWnd->peer = std::move(peer); }

}
