/*
 * Restores the main window if it is minimized, then brings it forward.
 */
#include "qt_raise.h"

#include "qt_player_state.h"

namespace vorn::qt {

void RaiseMainWindow()
{
    HWND hMain = MainWindow();
    if (!hMain)
        return;
    if (::IsIconic(hMain))
        ::ShowWindow(hMain, SW_RESTORE);
    ::SetForegroundWindow(hMain);
}

}
