// Runs the real main window offscreen for a measurement, started as the program starts
// (the Qt application, the application object's InitInstance, the modal loop), in a
// directory of its own.
#pragma once

#include <functional>

#include "mainwnd/PlayerDlg.h"

namespace vorn::bench {

// Runs body as the application's InitInstance; returns the program's exit code.
int RunAsApplication(int argc, char** argv, const std::function<void()>& body);

// Runs a CPlayerDlg, its banner title set to pszTitle before it starts, and calls
// whileOpen inside its modal loop; the window is closed afterwards.
void RunPlayerDlg(const char* pszTitle, const std::function<void(CPlayerDlg&, HWND)>& whileOpen);

}
