// The program's place on the desktop, set up before its window is built: one copy per
// settings folder, and the player controls on the session bus.
#pragma once

namespace vorn::qt {

// False when this copy ends at once, with *pnExitCode: 0 when the copy that runs in this
// folder took its files, 1 when that copy did not answer (as it was told).
bool StartDesktopServices(int* pnExitCode);

}
