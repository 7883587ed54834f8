// The program's help: an HTML page, shown in the desktop's viewer.
#pragma once

#include <string>

#include "windows.h"

namespace vorn::user {

// The help page of the executable at exePath: NAME.html beside it (a build tree), else
// ../share/vorn/NAME.html (an installed tree: not under share/doc, which a system may
// leave out), NAME being the executable's base name.
// When neither exists, the place beside it, so that a box can name what is missing.
std::string FindHelpPage(const std::string& exePath);

// Shows the page in the desktop's viewer, or one box that says why it cannot: the page is
// missing, the viewer (xdg-open, looked up on the PATH) cannot be started, or, later, it
// ended with an error. The viewer runs in a session of its own and is not waited for; its
// end is reported to hOwner's thread by kHelpViewerFailed. False when the box came at once.
bool ShowHelpPage(HWND hOwner, const std::string& page);

// Posted to hOwner when the viewer ended with an error; its default handling shows the box.
constexpr UINT kHelpViewerFailed = 0x0238;
void ShowHelpViewerFailures(HWND hOwner);

}
