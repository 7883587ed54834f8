// What the system's code includes builds in its own settings, so that the failures of the
// other probes come from the headers they name and nothing else.
#include "stdafx.h"
#include "mainwnd/PlayerDlg.h"
#include "player/WavePlayer.h"

int ProbeSystemHeaders()
{
    return WM_TIMER;
}
