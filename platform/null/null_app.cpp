#include "null_app.h"

#include <csignal>

#include "../user/desktop_events.h"
#include "afxwin.h"
#include "null_loop.h"

namespace vorn::null {
namespace {

void OnSignal(int)
{
    RequestSessionEnd();
}

// The close box's way; then every loop still running ends too, so that nothing waits for
// an answer nobody can give.
void EndSession()
{
    static bool s_bEnded = false;
    if (s_bEnded)
        return;
    s_bEnded = true;
    vorn::user::events::SessionEnded();
    QuitAllLoops();
}

void InstallSessionEndHandlers()
{
    SetSessionEndHandler(EndSession);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : { SIGTERM, SIGHUP, SIGINT })
        sigaction(sig, &action, nullptr);
}

}

int RunApplication()
{
    InstallSessionEndHandlers();
    return AfxWinMain();
}

}
