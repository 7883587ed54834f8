/*
 * Builds a PlayerState by looking at the main window, so nothing here has to be kept in step with
 * the program. MainWindow finds a live window, ButtonEnabled reads each transport button, and the
 * last open sound element supplies the file. Without a window the default, idle state is returned.
 */
#include "qt_player_state.h"

#include "../mci/element_watch.h"
#include "../user/desktop.h"
#include "afxwin.h"

namespace vorn::qt {

namespace {

// The first button with exactly this caption decides; if there is none, it counts as disabled.
bool ButtonEnabled(HWND hMain, const char* caption)
{
    for (HWND child : vorn::user::peer::Children(hMain))
        if (vorn::user::IsClass(child, "BUTTON") && vorn::user::peer::Text(child) == caption)
            return vorn::user::peer::Enabled(child);
    return false;
}

}

HWND MainWindow()
{
    CWinApp* app = AfxGetApp();
    HWND hMain = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
    return vorn::user::IsLive(hMain) ? hMain : nullptr;
}

PlayerState ReadPlayerState()
{
    PlayerState state;
    HWND hMain = MainWindow();
    if (!hMain)
        return state;
    state.bPlay = ButtonEnabled(hMain, "PLAY");
    state.bStop = ButtonEnabled(hMain, "STOP");
    state.bPre = ButtonEnabled(hMain, "PRE");
    state.bNext = ButtonEnabled(hMain, "NEXT");
    vorn::mci::OpenElement element = vorn::mci::LastOpenElement();
    // STOP is enabled exactly while the program counts itself as playing.
    state.bPlaying = state.bStop && !element.path.empty();
    // An element still on record after play has stopped is left out, so idle states compare equal
    // whatever was played last.
    if (state.bPlaying) {
        state.strPath = element.path;
        state.nTrack = element.serial;
    }
    return state;
}

}
