/*
 * Paints the whole box in one colour, with a single brush made in the constructor serving both the
 * background and the controls.
 */
#include "dialogs/AboutDlg.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg()
    : CDialog(CAboutDlg::IDD)
{
    m_crText = 0x000000;
    // COLORREF is 0x00BBGGRR, so this is red 224, green and blue 200.
    m_crBack = 0xC8C8E0;
    m_brBack.CreateSolidBrush(m_crBack);
}

CAboutDlg::~CAboutDlg()
{
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

BOOL CAboutDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillRect(&rect, &m_brBack);
    return TRUE;
}

// Every control alike: black on the box's own pink.
HBRUSH CAboutDlg::OnCtlColor(CDC* pDC, CWnd* /*pWnd*/, UINT /*nCtlColor*/)
{
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBack);
    return m_brBack;
}
