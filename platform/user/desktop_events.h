// What a desktop backend tells the window service: a person's actions on the peers, and
// what the desktop does to the windows. Everything here runs on the user-interface thread
// and may be called for a window that is already gone, which then hears nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace vorn::user::events {

// A person's click on a button: auto check boxes toggle, then the parent hears BN_CLICKED.
void ButtonClicked(HWND hButton);
// A person's change of a list box's selection, one mark per item: reported as
// LBN_SELCHANGE when the list notifies and the marks changed.
void ListSelectionChanged(HWND hList, const std::vector<char>& marks);
// The window manager's close box or its Close command.
void CloseRequested(HWND hWnd);
// A drop of URLs, each as its encoded bytes ("file:///tmp/a%20b.wav"), on a window that
// accepts files; a window without WS_EX_ACCEPTFILES hears nothing.
void FilesDropped(HWND hWnd, const std::vector<std::string>& encodedUris);
// The same for files opened with the program from outside (a second start, the desktop's
// player controls): the window hears WM_OPENFILES instead.
void FilesOpened(HWND hWnd, const std::vector<std::string>& encodedUris);

// Painting, with a device context that draws on the peer for the length of the call.
// EraseBackground answers false when the window left its background to the backend.
bool EraseBackground(HWND hWnd, HDC hDC);
void Paint(HWND hWnd, HDC hDC);
// An owner-drawn button, drawn by its parent: nState is ODS_SELECTED, ODS_FOCUS, ...
void DrawItem(HWND hButton, HDC hDC, UINT nState, const RECT& rect);
// The brush a control's parent (or, for CTLCOLOR_DLG, the dialog itself) paints it with,
// having set its text colours on hDC; null when it leaves the control to the system.
HBRUSH ControlColors(HWND hWnd, HDC hDC, UINT nCtlType);

// The keys a dialog handles itself.
enum class Key {
    Enter,   // the focused push button, else the default one
    Escape,  // Cancel
    AltF4,   // the system menu's Close
};
void KeyPressed(HWND hWnd, Key key);
// A choice from the system menu (SC_MOVE, SC_CLOSE, an item the program appended).
void SystemCommand(HWND hWnd, UINT_PTR nID);

// The peer took a place of its own (centred on the screen, fitted to its image).
void Placed(HWND hWnd, const RECT& rect);
// The window manager minimised or restored a top-level window.
void Minimized(HWND hWnd, bool bMinimized);

// The end of the session: a signal from the desktop or the shell, or the display going
// away. The main window hears WM_CLOSE as from its close box, and message boxes go to
// standard error from now on. false when there is no main window to close.
bool SessionEnded();

// A message queued by Post, delivered when its window is still the one it was meant for.
void MessagePosted(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam);
void TimerTicked(HWND hWnd, UINT_PTR nIDEvent);

}
