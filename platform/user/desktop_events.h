// The contract between the window service and its desktop backend, upward: what a
// backend reports of a person's actions on the peers and of what the desktop does to
// the windows. Every entry runs on the user-interface thread (a backend that hears
// something on another thread posts it to its loop first), may run inside any loop,
// nested ones too, and may be called for a window that is already gone, which then
// hears nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace vorn::user::events {

// Windows: what the window manager and the screen do to a top-level window.
// The close box or the window manager's Close command: the window hears WM_CLOSE.
void CloseRequested(HWND hWnd);
// The peer took a place of its own (centred on the screen, fitted to its image).
void Placed(HWND hWnd, const RECT& rect);
// The window manager minimised or restored a top-level window.
void Minimized(HWND hWnd, bool bMinimized);
// Painting, with a device context that draws on the peer for the length of the call.
// EraseBackground answers false when the window left its background to the backend.
bool EraseBackground(HWND hWnd, HDC hDC);
void Paint(HWND hWnd, HDC hDC);

// Controls: a person's use of them, and what their parent paints them with.
// A click on a button: auto check boxes toggle, then the parent hears BN_CLICKED.
void ButtonClicked(HWND hButton);
// A change of a list box's selection, one mark per item: reported as LBN_SELCHANGE
// when the list notifies and the marks changed.
void ListSelectionChanged(HWND hList, const std::vector<char>& marks);
// An owner-drawn button, drawn by its parent: nState is ODS_SELECTED, ODS_FOCUS, ...
void DrawItem(HWND hButton, HDC hDC, UINT nState, const RECT& rect);
// The brush a control's parent (or, for CTLCOLOR_DLG, the dialog itself) paints it with,
// having set its text colours on hDC; null when it leaves the control to the system.
HBRUSH ControlColors(HWND hWnd, HDC hDC, UINT nCtlType);

// Input: keys, the system menu and drops.
// The keys a dialog handles itself.
enum class Key {
    Enter,   // the focused push button, else the default one
    Escape,  // Cancel
    AltF4,   // the system menu's Close
};
void KeyPressed(HWND hWnd, Key key);
// A choice from the system menu (SC_MOVE, SC_CLOSE, an item the program appended).
void SystemCommand(HWND hWnd, UINT_PTR nID);
// A drop of URLs, each as its encoded bytes ("file:///tmp/a%20b.wav"), on a window that
// accepts files; a window without WS_EX_ACCEPTFILES hears nothing.
void FilesDropped(HWND hWnd, const std::vector<std::string>& encodedUris);
// The same for files opened with the program from outside (a second start, the desktop's
// player controls): the window hears WM_OPENFILES instead.
void FilesOpened(HWND hWnd, const std::vector<std::string>& encodedUris);

// Timers and posted messages, from whatever loop runs.
// A message queued by Post, delivered when its window is still the one it was meant for.
void MessagePosted(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam);
void TimerTicked(HWND hWnd, UINT_PTR nIDEvent);

// Session.
// The end of the session: a signal from the desktop or the shell, or the display going
// away. The main window hears WM_CLOSE as from its close box, and message boxes go to
// standard error from now on. false when there is no main window to close.
bool SessionEnded();

}
