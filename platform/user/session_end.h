// After the end of the session (vorn::user::events::SessionEnded) nobody is there to answer a
// box, so message boxes write their text on standard error instead of waiting.
#pragma once

#ifndef VORN_INSIDE_USER
#error "private to platform/user: a backend reports the session's end through platform/user/desktop_events.h"
#endif

#include <string>

#include "windows.h"

namespace vorn::user {

bool IsSessionEnding();
int WriteBoxToStderr(const std::string& text, const std::string& caption);

}
