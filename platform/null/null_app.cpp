#include "null_app.h"

#include "../claim/claim_start.h"
#include "../user/session_signals.h"
#include "afxwin.h"
#include "null_loop.h"

namespace vorn::null {

int RunApplication()
{
    int nExitCode = 0;
    if (!vorn::claim::ClaimStartFolder(&nExitCode))
        return nExitCode;
    WatchDescriptor(vorn::claim::ClaimDescriptor(), [] { vorn::claim::ServeClaim({}); });
    SetSessionEndHandler([] { vorn::user::EndSession(QuitAllLoops); });
    vorn::user::CatchSessionEndSignals(RequestSessionEnd);
    return AfxWinMain();
}

}
