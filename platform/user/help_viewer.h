// The program's help: an HTML page, shown in the desktop's viewer.
#pragma once

#include <string>

namespace vorn::user {

// The help page of the executable at exePath: NAME.html beside it (a build tree), else
// ../share/doc/vorn/NAME.html (an installed tree), NAME being the executable's base name.
// When neither exists, the place beside it, so that a box can name what is missing.
std::string FindHelpPage(const std::string& exePath);

// Starts the desktop's viewer (xdg-open, looked up on the PATH) on the page, in a session
// of its own, without waiting for it. False when it cannot be started.
bool OpenInViewer(const std::string& page);

}
