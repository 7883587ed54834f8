// Which display the program opens: X11 where DISPLAY opens one, else the Wayland
// compositor that WAYLAND_DISPLAY names; Qt's own choice when QT_QPA_PLATFORM is set to
// something else.
#pragma once

namespace vorn::qt {

// False, after a clear line on stderr, when there is no display to open.
bool ChooseDisplay(const char* argv0);

}
