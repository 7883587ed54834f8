/*
 * Remembers that the session has ended, closes the main window if there is one, and lets message
 * boxes finish unanswered.
 */
#include "session_end.h"

#include <cstdio>

#include "afxwin.h"
#include "default_procs.h"
#include "desktop_events.h"
#include "main_window.h"
#include "window_object.h"

namespace vorn::user {

namespace {

bool g_bEnding = false;

}

bool events::SessionEnded()
{
    // Set before the dispatch, so a box shown by the close handler no longer waits.
    g_bEnding = true;
    HWND hMain = MainWindow();
    if (!hMain)
        return false;
    Dispatch(hMain, WM_CLOSE, 0, 0);
    return true;
}

bool IsSessionEnding()
{
    return g_bEnding;
}

int WriteBoxToStderr(const std::string& text, const std::string& caption)
{
    std::string line = text;
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), line.c_str());
    std::fflush(stderr);
    return IDOK;
}

}
