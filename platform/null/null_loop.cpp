#include "null_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "user/desktop_events.h"
#include "null_timers.h"

namespace vorn::null {
namespace {

struct Posted {
    HWND hWnd { nullptr };
    uint64_t serial { 0 };
    UINT message { 0 };
    WPARAM wParam { 0 };
    LPARAM lParam { 0 };
    std::function<void()> task;  // set for a deferred task instead of a message
};

struct Queue {
    std::mutex lock;
    std::deque<Posted> posted;
    // Written by posting threads and the signal handler, polled by a loop that waits.
    int wake { eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC) };
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

struct ModalFrame {
    HWND hWnd;
    bool exited { false };
};

struct Delayed {
    Clock::time_point due;
    std::function<void()> task;
};
std::vector<Delayed> g_delayed;  // in the order they were asked for

std::vector<ModalFrame*> g_frames;  // innermost last
bool g_quitting = false;
std::atomic<bool> g_sessionEndAsked { false };
std::function<void()> g_onSessionEnd;
int g_watchedFd = -1;
std::function<void()> g_onWatchedReadable;

void Wake(Queue& queue)
{
    uint64_t one = 1;
    ssize_t written = write(queue.wake, &one, sizeof one);
    (void)written;
}

void Enqueue(Posted posted)
{
    Queue& queue = TheQueue();
    bool wasEmpty;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        wasEmpty = queue.posted.empty();
        queue.posted.push_back(std::move(posted));
    }
    if (wasEmpty)
        Wake(queue);
}

bool DeliverOnePosted()
{
    Queue& queue = TheQueue();
    Posted posted;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        if (queue.posted.empty())
            return false;
        posted = std::move(queue.posted.front());
        queue.posted.pop_front();
    }
    if (posted.task)
        posted.task();
    else
        vorn::user::events::MessagePosted(posted.hWnd, posted.serial, posted.message, posted.wParam, posted.lParam);
    return true;
}

bool RunOneDelayed(Clock::time_point now)
{
    auto due = std::find_if(g_delayed.begin(), g_delayed.end(), [now](const Delayed& d) { return d.due <= now; });
    if (due == g_delayed.end())
        return false;
    std::function<void()> task = std::move(due->task);
    g_delayed.erase(due);
    task();
    return true;
}

std::optional<Clock::time_point> NextDue()
{
    std::optional<Clock::time_point> next = NextTimerDue();
    for (const Delayed& d : g_delayed)
        if (!next || d.due < *next)
            next = d.due;
    return next;
}

bool HandleSessionEnd()
{
    if (!g_sessionEndAsked.exchange(false))
        return false;
    if (g_onSessionEnd)
        g_onSessionEnd();
    return true;
}

// One thing that is due: the session's end, a posted message or task, or a tick whose
// time (no later than `limit`) has come. Posts go first, as the platform's queue puts
// WM_TIMER behind every posted message.
bool ProcessOne(Clock::time_point limit)
{
    if (HandleSessionEnd() || DeliverOnePosted())
        return true;
    Clock::time_point now = std::min(limit, Clock::now());
    return RunOneDelayed(now) || TickDueTimer(now);
}

// Sleeps until something is posted, the next timer is due, or `until` has come.
void Wait(std::optional<Clock::time_point> until)
{
    std::optional<Clock::time_point> due = NextDue();
    if (!due || (until && *until < *due))
        due = until;
    int timeoutMs = -1;
    if (due) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
        timeoutMs = int(std::max<long long>(0, left.count()));
    }
    Queue& queue = TheQueue();
    pollfd fds[] = { { queue.wake, POLLIN, 0 }, { g_watchedFd, POLLIN, 0 } };
    if (poll(fds, g_watchedFd >= 0 ? 2 : 1, timeoutMs) <= 0)
        return;
    if (fds[0].revents) {
        uint64_t count;
        ssize_t got = read(queue.wake, &count, sizeof count);
        (void)got;
    }
    if (g_watchedFd >= 0 && fds[1].revents && g_onWatchedReadable)
        g_onWatchedReadable();
}

}

void Post(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam)
{
    Enqueue({ hWnd, serial, message, wParam, lParam, {} });
}

void Defer(std::function<void()> task)
{
    Enqueue({ nullptr, 0, 0, 0, 0, std::move(task) });
}

void DeferAfter(int ms, std::function<void()> task)
{
    g_delayed.push_back({ Clock::now() + std::chrono::milliseconds(ms), std::move(task) });
}

void RunModalLoop(HWND hWnd)
{
    ModalFrame frame { hWnd };
    g_frames.push_back(&frame);
    while (!frame.exited && !g_quitting)
        if (!ProcessOne(Clock::time_point::max()))
            Wait(std::nullopt);
    g_frames.erase(std::remove(g_frames.begin(), g_frames.end(), &frame), g_frames.end());
}

void ExitModalLoop(HWND hWnd)
{
    // The loop returns only when control gets back to it; from now on it counts as ended.
    auto found = std::find_if(g_frames.rbegin(), g_frames.rend(), [hWnd](const ModalFrame* f) { return f->hWnd == hWnd; });
    if (found == g_frames.rend())
        return;
    (*found)->exited = true;
    g_frames.erase(std::next(found).base());
}

bool IsInModalLoop(HWND hWnd)
{
    return std::any_of(g_frames.begin(), g_frames.end(), [hWnd](const ModalFrame* f) { return f->hWnd == hWnd; });
}

void RunFor(int ms)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    while (!g_quitting) {
        if (ProcessOne(until))
            continue;
        if (Clock::now() >= until)
            return;
        Wait(until);
    }
}

void WatchDescriptor(int fd, std::function<void()> onReadable)
{
    g_watchedFd = fd;
    g_onWatchedReadable = std::move(onReadable);
}

void QuitAllLoops()
{
    g_quitting = true;
}

void RequestSessionEnd()
{
    g_sessionEndAsked = true;
    Wake(TheQueue());
}

void SetSessionEndHandler(std::function<void()> onSessionEnd)
{
    // Made now, so that the signal handler only writes to it.
    TheQueue();
    g_onSessionEnd = std::move(onSessionEnd);
}

}
