#include "app/Vorn.h"

#include "mainwnd/PlayerDlg.h"

BEGIN_MESSAGE_MAP(CPlayerApp, CWinApp)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
END_MESSAGE_MAP()

CPlayerApp::CPlayerApp()
{
}

CPlayerApp theApp;

BOOL CPlayerApp::InitInstance()
{
    Enable3dControls();

    CPlayerDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    // The dialog has ended: end the program without a message loop of its own.
    return FALSE;
}
