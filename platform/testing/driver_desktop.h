// What the test driver needs of the desktop that runs the windows; each desktop backend
// has its own file (driver_qt.cpp, driver_null.cpp). UI thread only.
#pragma once

#include <chrono>
#include <functional>

#include "driver.h"

namespace vorn::testing {

using DriverClock = std::chrono::steady_clock;

// Runs task from the desktop's loop once ms milliseconds have passed.
void RunLater(int ms, std::function<void()> task);
// Up as a person meets it: in its loop and ready for their keys; seen is when the driver
// first found it in its loop.
bool IsUp(HWND hDlg, DriverClock::time_point seen);
// Each message box that opens; the desktop's watch calls it from inside the box.
void BoxOpened(const MessageBoxRecord& box);

}
