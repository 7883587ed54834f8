// The null desktop's message loop: posted messages from any thread, tasks, timers and
// nested modal loops, all run on the thread that made the first window (the UI thread).
#pragma once

#include <functional>

#include "windows.h"

namespace vorn::null {

// Any thread: queues the message for delivery in order; dropped if the window is gone by
// then (its serial no longer live).
void Post(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam);
// Any thread: runs task on the UI thread from the loop, after what is queued before it.
void Defer(std::function<void()> task);
// UI thread: runs task from the loop once ms milliseconds have passed.
void DeferAfter(int ms, std::function<void()> task);

// Runs a loop until ExitModalLoop(hWnd), or until the session ends.
void RunModalLoop(HWND hWnd);
void ExitModalLoop(HWND hWnd);
bool IsInModalLoop(HWND hWnd);
// Delivers what is due for ms milliseconds (0: what is due now), inside whatever loop runs.
void RunFor(int ms);

// UI thread: while any loop waits, onReadable runs from it whenever fd is readable (one
// descriptor at a time: a later call takes the place of an earlier one; -1 watches none).
void WatchDescriptor(int fd, std::function<void()> onReadable);

// Ends every loop, the one running and those nested in it, and any opened later.
void QuitAllLoops();
// Async-signal-safe: wakes the loop, which then calls onSessionEnd once.
void RequestSessionEnd();
void SetSessionEndHandler(std::function<void()> onSessionEnd);

}
