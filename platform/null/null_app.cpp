#include "null_app.h"

#include "../user/session_signals.h"
#include "afxwin.h"
#include "null_loop.h"

namespace vorn::null {

int RunApplication()
{
    SetSessionEndHandler([] { vorn::user::EndSession(QuitAllLoops); });
    vorn::user::CatchSessionEndSignals(RequestSessionEnd);
    return AfxWinMain();
}

}
