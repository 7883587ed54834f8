// The application's start on the desktop.
#pragma once

namespace vorn::qt {

// Runs the program once its command line is taken: a clear line and exit code 1 when there
// is no display to open.
int RunApplication(int argc, char** argv);
// What RunApplication does once the Qt application exists; tests call it themselves.
void InitApplication();
void InitDispatcher();

}
