// The close that the end of the session asks for: a signal from the desktop or the shell,
// or the display going away. Nobody is there to answer a box then, so message boxes
// write their text on standard error instead of waiting.
#pragma once

#include <string>

#include "windows.h"

namespace user {

// Sends WM_CLOSE to the application's main window, as its close box would, with boxes
// on standard error from now on. false when there is no main window to close.
bool CloseForSessionEnd();
bool IsSessionEnding();
int WriteBoxToStderr(const std::string& text, const std::string& caption);

}
