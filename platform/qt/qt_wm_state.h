// Keeps Qt's idea of a top-level's minimised state in step with the X11 window manager's.
#pragma once

namespace vorn::qt {

// Once per application, on the xcb platform; does nothing elsewhere.
void WatchWindowManagerState();

}
