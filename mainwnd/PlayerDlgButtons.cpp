#include "mainwnd/PlayerDlg.h"

#include <nowplaying.h>

void CPlayerDlg::SetPlayButtons(int nMask)
{
    m_btnPlay.EnableWindow((nMask & PLAYBTN_PLAY) != 0);
    m_btnStop.EnableWindow((nMask & PLAYBTN_STOP) != 0);
    m_btnPre.EnableWindow((nMask & PLAYBTN_PRE) != 0);
    m_btnNext.EnableWindow((nMask & PLAYBTN_NEXT) != 0);
    TellNowPlaying();
}

// The desktop's player controls hear what plays and what the buttons would do: PLAY only
// with something selected, since without it PLAY starts nothing.
void CPlayerDlg::TellNowPlaying()
{
    int nMask = (m_btnPlay.IsWindowEnabled() && m_listName.GetSelCount() > 0 ? PLAYBTN_PLAY : 0)
        | (m_btnStop.IsWindowEnabled() ? PLAYBTN_STOP : 0) | (m_btnPre.IsWindowEnabled() ? PLAYBTN_PRE : 0)
        | (m_btnNext.IsWindowEnabled() ? PLAYBTN_NEXT : 0);
    // PRE and NEXT close the file before the next one opens: the desktop hears of that one.
    if (m_player.m_wDeviceID == 0 && (nMask & PLAYBTN_STOP))
        return;
    CString strPath;
    if (m_player.m_wDeviceID != 0)
        m_listQueue.GetText(m_nQueuePos, strPath);
    NOWPLAYINGINFO info = { sizeof info, DWORD(nMask), m_player.m_wDeviceID, strPath };
    SetNowPlayingInfo(&info);
}

// The queue always starts again after its last entry; the random option shuffles it.
void CPlayerDlg::TellPlayOrder()
{
    SetNowPlayingOrder(NPO_REPEATLIST | (m_bRandom == 1 ? NPO_SHUFFLE : 0));
}

void CPlayerDlg::OnIcon()
{
    // Taken before the window drops to the bottom of the Z order, where nothing would follow it.
    CWnd* pNext = GetWindow(GW_HWNDNEXT);

    ShowWindow(SW_SHOWMINIMIZED);
    SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);

    CWnd* pWnd = pNext;
    while (pWnd) {
        CString strTitle;
        pWnd->GetWindowText(strTitle);
        if (!strTitle.IsEmpty() && pWnd->IsWindowVisible() && pWnd->IsWindowEnabled())
            break;
        pWnd = pWnd->GetWindow(GW_HWNDNEXT);
    }
    if (pWnd)
        pWnd->SetForegroundWindow();
}
