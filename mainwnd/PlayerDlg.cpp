/*
 * Builds the main dialog, paints it and closes it. OnInitDialog notes the start folder, loads the
 * settings and has InitControls ready the banner, buttons and playlist, then adds the command
 * line's files and starts the timer. The options and list boxes filled on the way are what the
 * rest of the class works on, and OnClose saves them before it ends the dialog.
 */
#include "mainwnd/PlayerDlg.h"

#include <string>

BEGIN_MESSAGE_MAP(CPlayerDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_SYSCOMMAND()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_PLAY, OnPlay)
    ON_BN_CLICKED(IDC_STOP, OnStop)
    ON_BN_CLICKED(IDC_PRE, OnPre)
    ON_BN_CLICKED(IDC_NEXT, OnNext)
    ON_BN_CLICKED(IDC_ICON, OnIcon)
    ON_WM_DROPFILES()
    ON_LBN_SELCHANGE(IDC_LIST_NAME, OnSelchangeListName)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_SETTINGS, OnSettings)
    ON_WM_CLOSE()
    ON_MESSAGE(MM_MCINOTIFY, OnMciNotify)
    ON_MESSAGE(WM_OPENFILES, OnOpenFiles)
    ON_WM_APPCOMMAND()
END_MESSAGE_MAP()

CPlayerDlg::CPlayerDlg(CWnd* pParent)
    : CDialog(CPlayerDlg::IDD, pParent)
{
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
    m_nTick = 0;
    m_crText = 0x000000;
    m_crListText = 0x988000;
    // A COLORREF is 0x00BBGGRR: 0xC8C8E0 is red E0, green C8, blue C8, a pale pink, and 0x988000
    // above has no red at all, a teal.
    m_crBack = 0xC8C8E0;
    m_crListBack = 0xFFFFFF;
    m_brBack.CreateSolidBrush(m_crBack);
    m_brListBack.CreateSolidBrush(m_crListBack);
}

CPlayerDlg::~CPlayerDlg()
{
}

// The five bitmap buttons are not bound here: AutoLoad attaches them in InitControls.
void CPlayerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_QUEUE, m_listQueue);
    DDX_Control(pDX, IDC_LIST_PATH, m_listPath);
    DDX_Control(pDX, IDC_LIST_NAME, m_listName);
    DDX_Control(pDX, IDC_BANNER, m_banner);
}

BOOL CPlayerDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, so the list boxes and banner are usable only after it.
    CDialog::OnInitDialog();

    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu) {
        CString strAddMenu;
        strAddMenu.LoadString(IDS_ADDFILES);
        if (!strAddMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ADDFILES, strAddMenu);
        }
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    DragAcceptFiles(TRUE);

    char szWorkDir[256];
    if (_getcwd(szWorkDir, sizeof szWorkDir)) {
        m_strWorkDir = szWorkDir;
    } else {
        // Longer than the buffer: keep the whole path, so the settings land where we started.
        std::string strLong(4096, '\0');
        // If this fails too, m_strWorkDir stays empty.
        if (_getcwd(strLong.data(), int(strLong.size())))
            m_strWorkDir = strLong.c_str();
    }

    // Must precede InitControls, which acts on m_bMinimize and m_bRandom and restores the
    // playlist.
    LoadSettings();
    InitControls();
    m_bStarted = 0;
    AddCommandLineFiles();

    SetTimer(1, 100, nullptr);
    return TRUE;
}

void CPlayerDlg::InitControls()
{
    InitBanner();

    // AutoLoad attaches each button to its control, which SetPlayButtons below needs to enable or
    // disable it.
    m_btnPlay.AutoLoad(IDC_PLAY, this);
    m_btnStop.AutoLoad(IDC_STOP, this);
    m_btnPre.AutoLoad(IDC_PRE, this);
    m_btnNext.AutoLoad(IDC_NEXT, this);
    m_btnIcon.AutoLoad(IDC_ICON, this);

    // A list box shows no text of its own: its text names the playlist to a screen reader.
    CString strPlaylist;
    strPlaylist.LoadString(IDS_PLAYLIST);
    m_listName.SetWindowText(strPlaylist);

    RestorePlaylist();
    // Comes after the restore because it ends in TellNowPlaying, which offers PLAY only if the
    // list has a selection.
    SetPlayButtons(PLAYBTN_PLAY);
    TellPlayOrder();

    // Taken before minimizing, so that the window the user was working in can be put back in
    // front.
    CWnd* pForeground = GetForegroundWindow();
    if (m_bMinimize == 1) {
        ShowWindow(SW_SHOWMINIMIZED);
        SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        if (pForeground)
            pForeground->SetForegroundWindow();
    }
}

// Enter and Esc would otherwise end the dialog through the base class, without the save in
// OnClose.
void CPlayerDlg::OnOK()
{
}

void CPlayerDlg::OnCancel()
{
}

void CPlayerDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    int cxIcon = GetSystemMetrics(SM_CXICON);
    int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    // The + 1 rounds an odd gap up: a width of 37 with a 32-pixel icon gives (37 - 32 + 1) / 2 =
    // 3.
    int x = (rect.Width() - cxIcon + 1) / 2;
    int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CPlayerDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CPlayerDlg::OnClose()
{
    m_player.CloseFile();
    // The playlist lives in the list boxes, so it is saved while they still exist.
    SaveSettings();
    EndDialog(IDOK);
}

void CPlayerDlg::OnDestroy()
{
    WinHelp(0, HELP_QUIT);
    CDialog::OnDestroy();
}
