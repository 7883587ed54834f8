/*
 * Keeps the window timers in one map and ticks them one at a time for the message loop. The loop
 * sleeps no longer than NextTimerDue allows, then calls TickDueTimer, which passes the earliest
 * due timer on to the window service. Nothing here takes a lock, so the calls belong on the loop's
 * thread.
 */
#include "null_timers.h"

#include <map>
#include <utility>

#include "user/desktop.h"
#include "user/desktop_events.h"

namespace vorn::null {
namespace {

struct Timer {
    uint64_t serial { 0 };
    Clock::duration interval {};
    Clock::time_point due {};
};

using TimerKey = std::pair<HWND, UINT_PTR>;
std::map<TimerKey, Timer> g_timers;

}

void StartTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse)
{
    Clock::duration interval = std::chrono::milliseconds(uElapse);
    // The same window and id again replace the running timer, and its interval counts from now.
    g_timers[{ hWnd, nIDEvent }] = { vorn::user::peer::Serial(hWnd), interval, Clock::now() + interval };
}

void StopTimer(HWND hWnd, UINT_PTR nIDEvent)
{
    g_timers.erase({ hWnd, nIDEvent });
}

void StopAllTimers(HWND hWnd)
{
    // Keys sort by window first, then by id, so ids 0 to the largest span this window's timers and
    // no other's.
    g_timers.erase(g_timers.lower_bound({ hWnd, 0 }), g_timers.upper_bound({ hWnd, UINT_PTR(-1) }));
}

std::optional<Clock::time_point> NextTimerDue()
{
    std::optional<Clock::time_point> next;
    for (const auto& [key, timer] : g_timers)
        if (!next || timer.due < *next)
            next = timer.due;
    return next;
}

// Missed ticks are not made up: a 100 ms timer due at 500 but handled at 730 is next due at 830.
bool TickDueTimer(Clock::time_point now)
{
    auto earliest = g_timers.end();
    for (auto it = g_timers.begin(); it != g_timers.end(); ++it)
        if (it->second.due <= now && (earliest == g_timers.end() || it->second.due < earliest->second.due))
            earliest = it;
    if (earliest == g_timers.end())
        return false;
    // Copies of the key, since the entry may be erased while the tick is handled.
    auto [hWnd, nIDEvent] = earliest->first;
    if (!vorn::user::IsLive(hWnd, earliest->second.serial)) {
        // The window is gone, so its timer goes without a tick; true makes the loop look again
        // before it sleeps.
        g_timers.erase(earliest);
        return true;
    }
    // Set for the next tick before this one runs: a loop its handler opens ticks on, and
    // a SetTimer or KillTimer inside it has the last word.
    earliest->second.due = Clock::now() + earliest->second.interval;
    vorn::user::events::TimerTicked(hWnd, nIDEvent);
    return true;
}

}
