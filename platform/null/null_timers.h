// Window timers of the null desktop, on the steady clock. A tick is handled from the
// loop that runs when it is due, also a loop nested inside the timer's own tick.
#pragma once

#include <chrono>
#include <optional>

#include "windows.h"

namespace vorn::null {

using Clock = std::chrono::steady_clock;

void StartTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse);
void StopTimer(HWND hWnd, UINT_PTR nIDEvent);
void StopAllTimers(HWND hWnd);

// When the next timer is due, if any runs.
std::optional<Clock::time_point> NextTimerDue();
// Ticks the timer due earliest, if one is due at `now`; false when none is.
bool TickDueTimer(Clock::time_point now);

}
