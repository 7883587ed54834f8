/*
 * Claims the start folder first and leaves with the claim's exit code when that fails; only then
 * are the claim's descriptor and the session-end signals hooked up, before AfxWinMain runs.
 */
#include "null_app.h"

#include "claim/claim_start.h"
#include "user/session_signals.h"
#include "afxwin.h"
#include "null_loop.h"

namespace vorn::null {

int RunApplication()
{
    int nExitCode = 0;
    // A box here is a line on the terminal already.
    if (!vorn::claim::ClaimStartFolder(vorn::claim::Telling::BoxAlone, &nExitCode))
        return nExitCode;
    WatchDescriptor(vorn::claim::ClaimDescriptor(), [] { vorn::claim::ServeClaim({}); });
    SetSessionEndHandler([] { vorn::user::EndSession(QuitAllLoops); });
    vorn::user::CatchSessionEndSignals(RequestSessionEnd);
    return AfxWinMain();
}

}
