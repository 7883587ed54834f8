/*
 * Runs a modal dialog from template to result. DoModal builds the window, sends WM_INITDIALOG,
 * which DefWindowProc turns into OnInitDialog, and then stays in the backend's loop until
 * EndDialog, reached through OnOK or OnCancel, stores the result and ends that loop. m_bInModal
 * links the two: it is true only while EndDialog still has a loop to end or prevent.
 */
#include "afxwin.h"
#include "desktop.h"
#include "dialog_builder.h"
#include "outside_requests.h"
#include "window_object.h"

using vorn::user::TheDesktop;

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate)
    , m_pParentWnd(pParentWnd)
{
}

namespace {

HWND FirstTabStop(HWND hDlg)
{
    for (HWND child : hDlg->children)
        if ((child->style & WS_TABSTOP) && child->visible && child->enabled)
            return child;
    return nullptr;
}

}

INT_PTR CDialog::DoModal()
{
    const vorn::rc::DialogTemplate* tmpl = vorn::rc::FindDialog(int(m_nIDTemplate));
    if (!tmpl)
        return -1;
    HWND hOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    CWinApp* pApp = AfxGetApp();
    // The main window may itself be a dialog run from here, and must not become its own owner.
    if (!hOwner && pApp && pApp->m_pMainWnd && pApp->m_pMainWnd != this)
        hOwner = pApp->m_pMainWnd->m_hWnd;
    HWND hDlg = vorn::user::CreateDialogWindow(*tmpl, hOwner);
    Attach(hDlg);
    // This result stands if the window is destroyed without EndDialog.
    m_nModalResult = -1;
    m_bInModal = true;
    vorn::user::OwnModal modal(hDlg);

    BOOL bSetFocus = BOOL(SendMessage(WM_INITDIALOG, 0, 0));
    // OnInitDialog may already have called EndDialog, or destroyed the window; entering the loop
    // then would wait for an exit that has already been asked for.
    if (m_bInModal && vorn::user::IsLive(hDlg)) {
        // A modal dialog is shown once it is set up, whether or not its template says visible.
        if (!hDlg->visible)
            ShowWindow(SW_SHOWNORMAL);
        if (bSetFocus)
            if (HWND hFirst = FirstTabStop(hDlg))
                ::SetFocus(hFirst);
        // The main window's own loop is where what waited from outside is carried out.
        vorn::user::ScheduleOutsideRequests();
        TheDesktop().RunModalLoop(hDlg);
    }
    m_bInModal = false;
    if (vorn::user::IsLive(hDlg))
        DestroyWindow();
    m_hWnd = nullptr;
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    if (!m_bInModal)
        return;
    // Cleared first, so a second EndDialog replaces the result but does not exit the loop twice.
    m_bInModal = false;
    if (vorn::user::IsLive(m_hWnd)) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        TheDesktop().ExitModalLoop(m_hWnd);
    }
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode)
{
    if (CWnd::OnCmdMsg(nID, nCode))
        return TRUE;
    // Commands the dialog does not handle go on to the application object.
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->OnCmdMsg(nID, nCode) : FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::DefWindowProc(message, wParam, lParam);
}
