// The end of the session as a desktop backend hears it from the shell: SIGTERM (a
// logout), SIGHUP (the terminal or the session going away) and SIGINT (Ctrl+C) close the
// main window as its close box does, on the user-interface thread. Each backend brings
// its own way of waking its loop from a signal handler.
#pragma once

namespace vorn::user {

// Catches the three signals; the handler only calls wake, which must be async-signal-safe
// and make the backend's loop call EndSession on the user-interface thread.
void CatchSessionEndSignals(void (*wake)());
// User-interface thread: the first call reports the end (events::SessionEnded), then
// quitAllLoops ends every loop still running (an open box, the options dialog), so that
// nothing waits for an answer nobody can give. Later calls do nothing.
void EndSession(void (*quitAllLoops)());

}
