// What the window service asks of its desktop backend (Qt). Everything here runs on the
// user-interface thread, except Post, which any thread may call.
#pragma once

#include <string>
#include <vector>

#include "window_object.h"

namespace backend {

// Peers: the desktop's widget behind a window. A top-level window's peer is made before
// its controls'; Destroy removes the peer of the window and of its children.
void CreateTopLevel(HWND hWnd);
void CreateControl(HWND hWnd);
void Destroy(HWND hWnd);

// Mirror a change of the window object onto its peer.
void SyncText(HWND hWnd);
void SyncEnabled(HWND hWnd);
void SyncGeometry(HWND hWnd);
void SyncImage(HWND hWnd);
void SyncCheck(HWND hWnd);
void SyncIcons(HWND hWnd);
void SyncListInserted(HWND hWnd, int nIndex);
void SyncListDeleted(HWND hWnd, int nIndex);
void SyncListReset(HWND hWnd);
// nIndex is the one item whose mark changed, or -1 when any may have.
void SyncListSelection(HWND hWnd, int nIndex);
void Repaint(HWND hWnd);

// Showing: SW_HIDE, SW_SHOW..., SW_SHOWMINIMIZED, SW_RESTORE. Top-levels only move in
// the desktop's stacking order through LowerToBottom and Activate.
void Show(HWND hWnd, int nCmdShow);
void CenterOnScreen(HWND hWnd);
void LowerToBottom(HWND hWnd);
bool Activate(HWND hWnd);
HWND ActiveWindow();
// The window below hWnd in the desktop's stacking order, or null.
HWND NextInStackingOrder(HWND hWnd);
bool ForeignVisible(HWND hWnd);
std::string ForeignTitle(HWND hWnd);
// Move and Size of the system menu: the desktop's window manager moves or sizes the
// window as the user directs it; false where it cannot.
bool StartWindowManagerMove(HWND hWnd);
bool StartWindowManagerSize(HWND hWnd);
void SetFocusTo(HWND hWnd);
HWND FocusedWindow();

// Dialog base units of a face at a point size: the average character width and the
// character height in pixels, and the font's pixel height.
void DialogBaseUnits(const std::string& face, int nPointSize, int* pcx, int* pcy, int* pPixelHeight);
int ScreenMetric(int nIndex);

// Loops. RunModalLoop returns when ExitModalLoop is called for the same window.
void RunModalLoop(HWND hWnd);
void ExitModalLoop(HWND hWnd);
int ShowMessageBox(HWND hOwner, const std::string& text, const std::string& caption, UINT uType);

// The desktop's file chooser, modal over hOwner: the existing files chosen, as full paths
// in the file system's bytes; none when cancelled. Each filter is a description and its
// patterns ("*.wav"), matched in any letter case; nFilter is the one shown first.
struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};
std::vector<std::string> ChooseFilesToOpen(HWND hOwner, const std::string& title, const std::vector<FileFilter>& filters,
    int nFilter, bool bMultiple);

// Any thread: queues the message; it is delivered in order by whatever loop runs, and
// dropped if the window is gone by then.
void Post(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam);
void StartTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse);
void StopTimer(HWND hWnd, UINT_PTR nIDEvent);
void StopAllTimers(HWND hWnd);

}
