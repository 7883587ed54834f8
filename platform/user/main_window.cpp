#include "main_window.h"

#include "afxwin.h"
#include "appcommand.h"
#include "desktop.h"

namespace vorn::user {

HWND MainWindow()
{
    CWinApp* pApp = AfxGetApp();
    HWND hMain = pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->m_hWnd : nullptr;
    return IsLive(hMain) ? hMain : nullptr;
}

bool SendAppCommand(short nCmd, WORD nDevice)
{
    HWND hMain = MainWindow();
    if (!hMain)
        return false;
    ::PostMessage(hMain, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hMain), MAKELONG(0, WORD(nCmd) | nDevice));
    return true;
}

}
