// The program's main window as the desktop reaches it from outside the window tree: files
// opened with the program (a second start, the player controls), the player controls'
// commands and the media keys. These are input: while a box or dialog of the program's own
// is open the main window takes none, and they wait, in the order they came, until the
// last box is gone; a close ends them (waiting files go into the list as a drop before the
// save). The caller never waits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "windows.h"

namespace vorn::user {

// CWinApp::m_pMainWnd's window while it lives; null before it is made and after it is gone.
HWND MainWindow();
// Whether what comes from outside is carried out now: the main window lives, is enabled, is
// not closing, and no box or dialog of the program's is open.
bool MainWindowTakesInput();

// WM_APPCOMMAND (APPCOMMAND_MEDIA_PLAY, ...) from nDevice (FAPPCOMMAND_KEY, ...) to the
// main window, as the platform queues a key: the call returns before the button acts.
// false, and nothing is queued, when there is no main window or it is closing.
bool SendAppCommand(short nCmd, WORD nDevice);
// Files opened with the program, each as its encoded file: URI, heard as WM_OPENFILES;
// afterwards runs once the window has taken them. They wait for a main window that is
// still to be made; false, and they are not taken, when the main window is closing.
bool OpenFilesFromOutside(std::vector<std::string> encodedUris, std::function<void()> afterwards = {});
// WM_CLOSE, as the close box sends it; true at once when the close is under way. false
// when there is no main window.
bool CloseFromOutside();

// The main window's close as the program's place on the desktop follows it. Closing: WM_CLOSE
// has reached it, before its handler can show a box; from now on nothing from outside is
// taken. Closed: its close has nothing more to write, as it shows a box or is gone.
enum class CloseStage { Closing, Closed };
void WatchMainWindowClose(std::function<void(CloseStage)> watcher);

}
