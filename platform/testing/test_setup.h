// What every test main does around starting its desktop.
#pragma once

namespace vorn::testing {

// Before the desktop starts: SDL's dummy driver unless one is named, and a runtime folder
// of the tests' own where the session gives none.
void PrepareTestEnvironment();
// Once it has started: the application object and its names, and the message-box watch.
void FinishTestSetup();

}
