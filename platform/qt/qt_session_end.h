// The session's end as the close request: SIGTERM (a logout), SIGHUP (the terminal or
// the session going away) and SIGINT (Ctrl+C) reach the main window as WM_CLOSE, on the
// user-interface thread; a display connection that breaks saves what it still can.
#pragma once

namespace vorn::qt {

void InstallSessionEndHandlers();

}
