// The program's main window as the desktop reaches it from outside the window tree: the
// media keys and the desktop's player controls press its buttons through WM_APPCOMMAND.
#pragma once

#include "windows.h"

namespace vorn::user {

// CWinApp::m_pMainWnd's window while it lives; null before it is made and after it is gone.
HWND MainWindow();
// Queues WM_APPCOMMAND (APPCOMMAND_MEDIA_PLAY, ...) from nDevice (FAPPCOMMAND_KEY, ...) to
// the main window, as the platform queues a key: the call returns before the button
// acts. false when there is no main window.
bool SendAppCommand(short nCmd, WORD nDevice);

}
