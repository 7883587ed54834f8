// When a program's window maps: watched on the root window from before the program starts.
#pragma once

#include <sys/types.h>

#include <string>

#include <X11/Xlib.h>

#include "output_timeline.h"

namespace vorn::bench {

// The milliseconds from started until a window of the process pid (its _NET_WM_PID), or,
// where a program does not set that, of the class wmClass (WM_CLASS), maps on the root,
// itself or in the window manager's frame; -1 after 30 s. dpy selects the root's
// SubstructureNotify events before the start.
double MsUntilMapped(Display* dpy, pid_t pid, Clock::time_point started, const std::string& wmClass = "");

}
