// Where the window service hands the files a window is given (dropped on it, or opened with
// the program from outside) and the bursts of opens it carries out. The shell service takes
// them: it turns files into a drop and names what it refuses, calling the window service to
// deliver them, so the calls run one way, shell to user. The shell installs itself when a
// window first accepts files (DragAcceptFiles); until then no window takes any.
#pragma once

#include <string>
#include <vector>

#include "shellapi.h"
#include "windows.h"

namespace vorn::user {

struct FileIntake {
    // nMessage is WM_DROPFILES for a drop, WM_OPENFILES for files opened with the program.
    void (*take)(HWND hWnd, const std::vector<std::string>& encodedUris, UINT nMessage);
    // Files still waiting when the main window began to close: added with no box.
    void (*takeWithoutBox)(HWND hWnd, const std::vector<std::string>& encodedUris);
    // A burst's refusals are named in one box at the end of the outermost, over hOwner.
    void (*beginBurst)();
    void (*endBurst)(HWND hOwner);
};

void SetFileIntake(const FileIntake& intake);

// What the window service calls; each does nothing while no intake is installed.
void TakeFiles(HWND hWnd, const std::vector<std::string>& encodedUris, UINT nMessage);
void TakeFilesWithoutBox(HWND hWnd, const std::vector<std::string>& encodedUris);
void BeginFileBurst();
void EndFileBurst(HWND hOwner);

}
