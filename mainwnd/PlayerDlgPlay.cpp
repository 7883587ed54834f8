// Play sequencing: the queue is a snapshot of the selection; STOP, PRE and NEXT only
// record their command and close, and the notification of that close carries it out.
#include "mainwnd/PlayerDlg.h"

#include <cstdlib>
#include <ctime>

void CPlayerDlg::OnPlay()
{
    m_listQueue.ResetContent();

    int nCount = m_listName.GetCount();
    int nFirst = 0;
    while (nFirst < nCount && m_listName.GetSel(nFirst) <= 0)
        nFirst++;
    if (nFirst == nCount)
        return;

    CString strPath;
    for (int i = nFirst; i < nCount; i++) {
        if (m_listName.GetSel(i) > 0) {
            m_listPath.GetText(i, strPath);
            m_listQueue.AddString(strPath);
        }
    }

    if (m_bRandom == 1)
        ShuffleQueue();

    m_nQueuePos = 0;
    m_nPlayCmd = PLAYCMD_NONE;
    PlayCurrent();
}

void CPlayerDlg::ShuffleQueue()
{
    srand(unsigned(time(nullptr)));
    CString strShuffled[MAX_PLAYLIST];
    // Undrawn items stay at the front; each round draws at most a bufferful of them and
    // appends the draw behind. The playlist's limit keeps a queue to one round, but a
    // longer one is still shuffled whole without writing past the buffer.
    int nLeft = m_listQueue.GetCount();
    while (nLeft > 0) {
        int k = 0;
        while (nLeft > 0 && k < MAX_PLAYLIST) {
            int r = rand() % nLeft;
            m_listQueue.GetText(r, strShuffled[k]);
            k++;
            m_listQueue.DeleteString(UINT(r));
            nLeft--;
        }
        for (int i = 0; i < k; i++)
            m_listQueue.AddString(strShuffled[i]);
    }
}

void CPlayerDlg::PlayCurrent()
{
    CString strPath;
    m_listQueue.GetText(m_nQueuePos, strPath);

    SplitPath(strPath);
    SetBannerTitle(m_strFname + m_strExt);
    CenterBannerText();

    m_player.CloseFile();
    if (m_player.PlayFile(this, strPath) == 0) {
        SetPlayButtons(PLAYBTN_STOP | PLAYBTN_PRE | PLAYBTN_NEXT);
        return;
    }
    // No notification follows a failed start: stop here, with PLAY at hand.
    m_nPlayCmd = PLAYCMD_STOP;
    SetPlayButtons(PLAYBTN_PLAY);
}

void CPlayerDlg::OnStop()
{
    m_nPlayCmd = PLAYCMD_STOP;
    m_player.CloseFile();
    SetPlayButtons(PLAYBTN_PLAY);
}

void CPlayerDlg::OnPre()
{
    m_nPlayCmd = PLAYCMD_PREV;
    m_player.CloseFile();
    SetPlayButtons(PLAYBTN_STOP | PLAYBTN_PRE | PLAYBTN_NEXT);
}

void CPlayerDlg::OnNext()
{
    m_nPlayCmd = PLAYCMD_NEXT;
    m_player.CloseFile();
    SetPlayButtons(PLAYBTN_STOP | PLAYBTN_PRE | PLAYBTN_NEXT);
}

void CPlayerDlg::OnSelchangeListName()
{
    OnStop();
}

LRESULT CPlayerDlg::OnMciNotify(WPARAM, LPARAM)
{
    int nCount = m_listQueue.GetCount();
    switch (m_nPlayCmd) {
    case PLAYCMD_NONE:
    case PLAYCMD_NEXT:
        m_nQueuePos++;
        if (m_nQueuePos >= nCount)
            m_nQueuePos = 0;
        m_nPlayCmd = PLAYCMD_NONE;
        PlayCurrent();
        break;
    case PLAYCMD_PREV:
        if (m_nQueuePos != 0)
            m_nQueuePos--;
        else
            m_nQueuePos = nCount - 1;
        m_nPlayCmd = PLAYCMD_NONE;
        PlayCurrent();
        break;
    case PLAYCMD_STOP:
        SetBannerTitle(CString());
        break;
    default:
        break;
    }
    return 0;
}

void CPlayerDlg::RunAutoPlayRule()
{
    if (m_bStarted != 0)
        return;
    // Set first: a tick inside a box that this OnPlay opens must not start it again.
    m_bStarted = 1;
    if (m_bAutoPlay == 1)
        OnPlay();
}
