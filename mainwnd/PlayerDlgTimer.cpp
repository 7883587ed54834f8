// The 100 ms tick: the auto-play rule first, then one frame of the banner. It lives
// apart so that the banner draws without knowing of play sequencing.
#include "mainwnd/PlayerDlg.h"

void CPlayerDlg::OnTimer(UINT nIDEvent)
{
    RunAutoPlayRule();
    m_nTick++;
    DrawBannerFrame();
    CDialog::OnTimer(nIDEvent);
}
