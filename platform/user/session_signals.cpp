/*
 * Turns each caught signal into a call of the backend's wake, and runs the shutdown once.
 */
#include "session_signals.h"

#include <cerrno>
#include <csignal>

#include "desktop_events.h"

namespace vorn::user {
namespace {

void (*volatile g_wake)() = nullptr;

void OnSignal(int)
{
    // The interrupted code may still have to read errno, which wake can change.
    int saved = errno;
    if (g_wake)
        g_wake();
    errno = saved;
}

}

void CatchSessionEndSignals(void (*wake)())
{
    // Stored first, so a signal arriving during installation finds it.
    g_wake = wake;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : { SIGTERM, SIGHUP, SIGINT })
        sigaction(sig, &action, nullptr);
}

void EndSession(void (*quitAllLoops)())
{
    static bool s_bEnded = false;
    if (s_bEnded)
        return;
    s_bEnded = true;
    events::SessionEnded();
    quitAllLoops();
}

}
