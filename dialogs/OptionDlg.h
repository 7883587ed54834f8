// COptionDlg: the three options of the main window, edited as check boxes.
#pragma once

#include "stdafx.h"

class COptionDlg : public CDialog {
public:
    explicit COptionDlg(CWnd* pParent = nullptr);
    ~COptionDlg() override;

    enum { IDD = IDD_OPTION_DIALOG };

    COLORREF m_crText;
    COLORREF m_crBack;
    CBrush m_brBack;
    int m_bAutoPlay { 0 };
    int m_bMinimize { 0 };
    int m_bRandom { 0 };

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    DECLARE_MESSAGE_MAP()
};
