// The program's place on the desktop, set up before its window is built: one copy per
// settings folder, and the player controls on the session bus.
#pragma once

namespace vorn::qt {

// False when another copy in this folder took over (this one then ends with 0).
bool StartDesktopServices();

}
