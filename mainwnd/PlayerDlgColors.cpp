// The main window's colours and the two secondary dialogs it opens.
#include "mainwnd/PlayerDlg.h"

#include "dialogs/AboutDlg.h"
#include "dialogs/OptionDlg.h"

BOOL CPlayerDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillRect(&rect, &m_brBack);
    return TRUE;
}

// List boxes read teal on white; everything else is black on the window's pink.
HBRUSH CPlayerDlg::OnCtlColor(CDC* pDC, CWnd* /*pWnd*/, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_LISTBOX) {
        pDC->SetTextColor(m_crListText);
        pDC->SetBkColor(m_crListBack);
        return m_brListBack;
    }
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBack);
    return m_brBack;
}

void CPlayerDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
        return;
    }
    if ((nID & 0xFFF0) == IDM_ADDFILES) {
        AddChosenFiles();
        return;
    }
    CDialog::OnSysCommand(nID, lParam);
}

// The options change only on OK; they reach the settings file when the window closes.
void CPlayerDlg::OnSettings()
{
    COptionDlg dlg;
    dlg.m_bAutoPlay = m_bAutoPlay;
    dlg.m_bMinimize = m_bMinimize;
    dlg.m_bRandom = m_bRandom;
    if (dlg.DoModal() != IDOK)
        return;
    m_bAutoPlay = dlg.m_bAutoPlay;
    m_bMinimize = dlg.m_bMinimize;
    m_bRandom = dlg.m_bRandom;
    TellPlayOrder();
}
