/*
 * Looks the main window up afresh on each call, answering null unless it is live.
 */
#include "qt_player_state.h"

#include "../user/desktop.h"
#include "afxwin.h"

namespace vorn::qt {

HWND MainWindow()
{
    CWinApp* app = AfxGetApp();
    HWND hMain = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
    return vorn::user::IsLive(hMain) ? hMain : nullptr;
}

}
