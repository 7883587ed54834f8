/*
 * Plays a sound file through MCI commands. PlayFile opens a device, keeps its id and starts
 * playback; CloseFile releases it and should come before the next PlayFile. An id of 0 means that
 * nothing is open.
 */
#include "player/WavePlayer.h"

#include <cstring>

CWavePlayer::CWavePlayer()
    : m_wDeviceID(0)
{
}

CWavePlayer::~CWavePlayer()
{
    if (m_wDeviceID != 0)
        CloseFile();
}

MCIERROR CWavePlayer::PlayFile(CWnd* pNotifyWnd, LPCTSTR lpszFileName)
{
    MCI_OPEN_PARMS mciOpenParms;
    memset(&mciOpenParms, 0, sizeof(mciOpenParms));
    mciOpenParms.lpstrElementName = lpszFileName;

    MCIERROR mciError = mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, (DWORD_PTR)&mciOpenParms);
    if (mciError != 0) {
        ReportError(mciError);
        return mciError;
    }
    m_wDeviceID = mciOpenParms.wDeviceID;

    MCI_PLAY_PARMS mciPlayParms;
    mciPlayParms.dwCallback = (DWORD_PTR)pNotifyWnd->GetSafeHwnd();
    // With MCI_NOTIFY the command returns at once, and the window gets MM_MCINOTIFY when playback
    // ends.
    mciError = mciSendCommand(m_wDeviceID, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&mciPlayParms);
    if (mciError != 0) {
        ReportError(mciError);
        CloseFile();
        return mciError;
    }
    return 0;
}

MCIERROR CWavePlayer::CloseFile()
{
    if (m_wDeviceID == 0)
        return 0;

    MCIERROR mciError = mciSendCommand(m_wDeviceID, MCI_CLOSE, 0, (DWORD_PTR)NULL);
    if (mciError != 0) {
        // The id is kept on failure, so a later CloseFile or the destructor tries again.
        ReportError(mciError);
        return mciError;
    }
    m_wDeviceID = 0;
    return 0;
}

void CWavePlayer::ReportError(MCIERROR mciError)
{
    if (mciError == 0)
        return;

    char szErrorBuf[256];
    // Fails for a code that MCI does not know, so a fixed text is used.
    if (!mciGetErrorString(mciError, szErrorBuf, 256))
        strcpy(szErrorBuf, "Unknow Error");
    AfxMessageBox(szErrorBuf, MB_OK, 0);
}
