// CPlayerDlg: media keys and the desktop's player controls, taken as the buttons they
// stand for.
#include "mainwnd/PlayerDlg.h"

void CPlayerDlg::OnAppCommand(CWnd* pWnd, UINT nCmd, UINT nDevice, UINT nKey)
{
    switch (nCmd) {
    case APPCOMMAND_MEDIA_PLAY:
        PressPlayButton(m_btnPlay);
        break;
    case APPCOMMAND_MEDIA_PLAY_PAUSE:
        // There is no pause: while a file plays, the key stops it.
        if (m_btnPlay.IsWindowEnabled())
            PressPlayButton(m_btnPlay);
        else
            PressPlayButton(m_btnStop);
        break;
    case APPCOMMAND_MEDIA_PAUSE:
    case APPCOMMAND_MEDIA_STOP:
        PressPlayButton(m_btnStop);
        break;
    case APPCOMMAND_MEDIA_NEXTTRACK:
        PressPlayButton(m_btnNext);
        break;
    case APPCOMMAND_MEDIA_PREVIOUSTRACK:
        PressPlayButton(m_btnPre);
        break;
    default:
        CDialog::OnAppCommand(pWnd, nCmd, nDevice, nKey);
        break;
    }
}

// A disabled button is not pressed, as a click on it would do nothing.
void CPlayerDlg::PressPlayButton(CBitmapButton& btn)
{
    if (btn.IsWindowEnabled())
        btn.SendMessage(BM_CLICK);
}
