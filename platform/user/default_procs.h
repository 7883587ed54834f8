// The built-in behaviour of each kind of window: what a message does when no handler of
// the program takes it.
#pragma once

#ifndef VORN_INSIDE_USER
#error "private to platform/user: a backend tells the window service what happened through platform/user/desktop_events.h"
#endif

#include "window_object.h"

namespace vorn::user {

LRESULT DefaultWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Dispatches to the bound CWnd when there is one, else to the built-in behaviour.
LRESULT Dispatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// A click on a button (a person's, or BM_CLICK): auto check boxes toggle, then the
// parent hears BN_CLICKED.
void ClickButton(HWND hButton);
// Destroys a window and its children: WM_DESTROY, the peers, the window objects.
void DestroyWindowTree(HWND hWnd);

}
