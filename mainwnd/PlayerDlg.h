// CPlayerDlg: the main window. One class in several files: the window and its controls
// (PlayerDlg.cpp, PlayerDlgButtons.cpp), the playlist (PlayerDlgPlaylist.cpp; files added
// other than by a drag, PlayerDlgAddFiles.cpp), the settings file (PlayerDlgSettings.cpp),
// play sequencing (PlayerDlgPlay.cpp), the banner (PlayerDlgBanner.cpp), the timer tick
// that drives both (PlayerDlgTimer.cpp) and the colours and secondary dialogs
// (PlayerDlgColors.cpp).
#pragma once

#include "stdafx.h"
#include "player/WavePlayer.h"

#include <vector>

#define PLAYBTN_PLAY 0x1
#define PLAYBTN_STOP 0x2
#define PLAYBTN_PRE 0x4
#define PLAYBTN_NEXT 0x8

#define PLAYCMD_NONE 0
#define PLAYCMD_STOP 1
#define PLAYCMD_PREV 2
#define PLAYCMD_NEXT 3

#define MAX_PLAYLIST 200

class CPlayerDlg : public CDialog {
public:
    explicit CPlayerDlg(CWnd* pParent = nullptr);
    ~CPlayerDlg() override;

    enum { IDD = IDD_PLAYER_DIALOG };

    COLORREF m_crText;
    COLORREF m_crListText;
    COLORREF m_crBack;
    COLORREF m_crListBack;
    CBrush m_brBack;
    CBrush m_brListBack;
    int m_bStarted;
    int m_nPlayCmd;
    CWavePlayer m_player;
    int m_nQueuePos;
    CString m_strWorkDir;
    int m_bAutoPlay;
    int m_bRandom;
    int m_bMinimize;
    // The settings file is there but could not be read: the close leaves it as it is.
    int m_bKeepSettings { FALSE };
    CString m_strFname;
    CString m_strDir;
    CString m_strExt;
    COLORREF m_crBannerBack;
    CFont m_fontBanner;
    int m_nBannerWidth;
    int m_nBannerHeight;
    int m_nTextX;
    int m_nTextY;
    CDC m_dcDisplay;
    CBitmap m_bmpBannerBack;
    CBitmap m_bmpBanner;
    CString m_strBanner;
    int m_nTick;
    CBitmapButton m_btnPlay;
    CBitmapButton m_btnStop;
    CBitmapButton m_btnPre;
    CBitmapButton m_btnNext;
    CBitmapButton m_btnIcon;
    CListBox m_listQueue;
    CListBox m_listPath;
    CListBox m_listName;
    CStatic m_banner;
    HICON m_hIcon;

    // Start-up and controls.
    void InitControls();
    void SetPlayButtons(int nMask);
    void TellPlayOrder();
    void TellNowPlaying();
    void PressPlayButton(CBitmapButton& btn);

    // The playlist.
    void SplitPath(CString strPath);
    void SortPlaylist();
    BOOL IsListed(LPCTSTR pszPath, int nCount);
    void AddCommandLineFiles();
    void AddChosenFiles();
    void RefuseOpenedFiles(const std::vector<CString>& opened);

    // The settings file.
    void LoadSettings();
    void RestorePlaylist();
    void SaveSettings();

    // Play sequencing.
    void PlayCurrent();
    void ShuffleQueue();
    void RunAutoPlayRule();

    // The banner.
    void InitBanner();
    void SetBannerTitle(const CString& strTitle);
    void CenterBannerText();
    void DrawBannerFrame();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnTimer(UINT nIDEvent);
    afx_msg void OnPlay();
    afx_msg void OnStop();
    afx_msg void OnPre();
    afx_msg void OnNext();
    afx_msg void OnIcon();
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnSelchangeListName();
    afx_msg void OnDelete();
    afx_msg void OnSettings();
    afx_msg void OnClose();
    afx_msg LRESULT OnMciNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOpenFiles(WPARAM wParam, LPARAM lParam);
    afx_msg void OnAppCommand(CWnd* pWnd, UINT nCmd, UINT nDevice, UINT nKey);

    DECLARE_MESSAGE_MAP()

    friend class PlayerDlgProbe;  // tests read and drive the window through it
};
