/*
 * Carries three check boxes to and from int members through DDX, and paints background and
 * controls with one brush.
 */
#include "dialogs/OptionDlg.h"

BEGIN_MESSAGE_MAP(COptionDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

COptionDlg::COptionDlg(CWnd* pParent)
    : CDialog(COptionDlg::IDD, pParent)
{
    m_crText = 0x000000;
    m_crBack = 0xC8C8E0;
    m_brBack.CreateSolidBrush(m_crBack);
}

COptionDlg::~COptionDlg()
{
}

void COptionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // pDX sets the direction: members to boxes on opening, boxes to members on OK.
    DDX_Check(pDX, IDC_CHECK_AUTOPLAY, m_bAutoPlay);
    DDX_Check(pDX, IDC_CHECK_MINIMIZE, m_bMinimize);
    DDX_Check(pDX, IDC_CHECK_RANDOM, m_bRandom);
}

BOOL COptionDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillRect(&rect, &m_brBack);
    return TRUE;
}

// Every control alike: black on the dialog's own pink.
HBRUSH COptionDlg::OnCtlColor(CDC* pDC, CWnd* /*pWnd*/, UINT /*nCtlColor*/)
{
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBack);
    // The brush is used after this returns, so it must be a member, not a local.
    return m_brBack;
}
