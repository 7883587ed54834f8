// CWavePlayer: opens, plays with notification and closes one sound file through the
// media-control interface, and shows every error it meets.
#pragma once

#include "stdafx.h"

class CWavePlayer : public CObject {
public:
    CWavePlayer();
    ~CWavePlayer() override;

    MCIERROR PlayFile(CWnd* pNotifyWnd, LPCTSTR lpszFileName);
    MCIERROR CloseFile();

    MCIDEVICEID m_wDeviceID;

protected:
    void ReportError(MCIERROR mciError);
};
