// The program's start on the null desktop: no toolkit, no display.
#pragma once

namespace vorn::null {

// Runs the program once its command line is taken: SIGTERM, SIGHUP and SIGINT close the
// main window as the end of the session does, then every loop ends.
int RunApplication();

}
