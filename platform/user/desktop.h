// The contract between the window service and its desktop backend, downward: the one
// object a backend implements (installed at start with UseDesktop), and what a backend
// may read of the windows it shows. The window service keeps every window's state
// itself; a backend shows that state, and reports what happens to it through
// desktop_events.h. Every entry runs on the user-interface thread, except Post, which
// any thread may call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "windows.h"

namespace vorn::user {

// A filter of the file chooser: a description and its patterns ("*.wav").
struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // Windows: the peer (the desktop's widget) behind each window, and where it stands.
    // Make a top-level window's peer from its object (title, owner, rect); before its controls'.
    virtual void CreateTopLevel(HWND hWnd) = 0;
    // Make a control's peer inside its parent's, at its rect, showing its text and style.
    virtual void CreateControl(HWND hWnd) = 0;
    // Drop the peers of the window and of its children; none of them reports again.
    virtual void Destroy(HWND hWnd) = 0;
    // SW_HIDE, SW_SHOW..., SW_SHOWMINIMIZED, SW_RESTORE. The window object already holds
    // the new state; only the window manager's own minimise is reported (events::Minimized).
    virtual void Show(HWND hWnd, int nCmdShow) = 0;
    // Centre a top-level window on the screen and report its place with events::Placed.
    virtual void CenterOnScreen(HWND hWnd) = 0;
    // Ask for events::Paint (and events::EraseBackground) soon; never paint during the call.
    virtual void Repaint(HWND hWnd) = 0;
    // The average character width, the character height and the pixel height of a face
    // at a point size, from which dialog units become pixels.
    virtual void DialogBaseUnits(const std::string& face, int nPointSize, int* pcx, int* pcy, int* pPixelHeight) = 0;
    // GetSystemMetrics: SM_CXSCREEN, SM_CYSCREEN, SM_CXICON, ... in pixels.
    virtual int ScreenMetric(int nIndex) = 0;

    // Controls: mirror a change of the window object onto its peer; read it with peer::.
    virtual void SyncText(HWND hWnd) = 0;
    virtual void SyncEnabled(HWND hWnd) = 0;
    virtual void SyncGeometry(HWND hWnd) = 0;
    virtual void SyncImage(HWND hWnd) = 0;
    virtual void SyncCheck(HWND hWnd) = 0;
    virtual void SyncIcons(HWND hWnd) = 0;
    virtual void SyncListInserted(HWND hWnd, int nIndex) = 0;
    virtual void SyncListDeleted(HWND hWnd, int nIndex) = 0;
    virtual void SyncListReset(HWND hWnd) = 0;
    // nIndex is the one item whose mark changed, or -1 when any may have. The program's
    // own change: the peer must not report it back as events::ListSelectionChanged.
    virtual void SyncListSelection(HWND hWnd, int nIndex) = 0;

    // Input: the keyboard focus, and the window manager's own moves.
    virtual void SetFocusTo(HWND hWnd) = 0;
    // The window that has the keyboard focus, or null.
    virtual HWND FocusedWindow() = 0;
    // Move and Size of the system menu: the window manager moves or sizes the window as
    // the user directs it; false where it cannot.
    virtual bool StartWindowManagerMove(HWND hWnd) = 0;
    virtual bool StartWindowManagerSize(HWND hWnd) = 0;

    // Stacking: the desktop's order of top-level windows, the program's own and others'
    // (those as ForeignWindow handles). Top-levels only move in it through these two.
    virtual void LowerToBottom(HWND hWnd) = 0;
    // Bring the window to the front with the foreground; false where the desktop cannot.
    virtual bool Activate(HWND hWnd) = 0;
    // The foreground window, or null.
    virtual HWND ActiveWindow() = 0;
    // The window below hWnd in the desktop's stacking order, or null.
    virtual HWND NextInStackingOrder(HWND hWnd) = 0;
    // Of another program's window: whether it is on screen, and its title.
    virtual bool ForeignVisible(HWND hWnd) = 0;
    virtual std::string ForeignTitle(HWND hWnd) = 0;

    // Loops and timers. RunModalLoop delivers posted messages, timer ticks and a person's
    // actions until ExitModalLoop is called for the same window; loops nest.
    virtual void RunModalLoop(HWND hWnd) = 0;
    virtual void ExitModalLoop(HWND hWnd) = 0;
    // Any thread: queue the message for events::MessagePosted, delivered in order by
    // whatever loop runs, and dropped if the window is gone by then (its serial no
    // longer matches).
    virtual void Post(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // events::TimerTicked every uElapse ms, in every loop, until stopped; starting an id
    // again restarts it.
    virtual void StartTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) = 0;
    virtual void StopTimer(HWND hWnd, UINT_PTR nIDEvent) = 0;
    virtual void StopAllTimers(HWND hWnd) = 0;

    // Boxes: modal over hOwner, running a loop of their own until answered.
    // A message box (MB_OK, MB_ICONSTOP, ...); the button pressed (IDOK, ...).
    virtual int ShowMessageBox(HWND hOwner, const std::string& text, const std::string& caption, UINT uType) = 0;
    // The desktop's file chooser: the existing files chosen, as full paths in the file
    // system's bytes; none when cancelled. Patterns match in any letter case; nFilter is
    // the filter shown first.
    virtual std::vector<std::string> ChooseFilesToOpen(HWND hOwner, const std::string& title,
        const std::vector<FileFilter>& filters, int nFilter, bool bMultiple) = 0;

    // Session: nothing to do down here. The end of the session is reported up
    // (events::SessionEnded); the shell's signals come through user/session_signals.h.
};

// The backend in use; the start of the program installs one before any window is made,
// and it stays until the process ends.
Desktop& TheDesktop();
void UseDesktop(Desktop& desktop);

// What a backend keeps of its own for a window (its widget); the window owns it.
struct Peer {
    virtual ~Peer() = default;
};

// A menu's item: MF_STRING or MF_SEPARATOR, the command it sends, and its text, where a
// tab comes before the name of its shortcut ("閉じる(&C)\tAlt+F4").
struct MenuItem {
    UINT flags;
    UINT_PTR id;
    std::string text;
};

// Windows as the backend finds them. A handle may outlive its window: a peer asks IsLive
// before it reads; the serial tells a window made later at the same handle.
bool IsLive(HWND hWnd);
bool IsLive(HWND hWnd, uint64_t serial);
const std::vector<HWND>& TopLevelWindows();
// The layer's window for another program's window, made once per foreign id.
HWND ForeignWindow(unsigned long foreignId);
bool IsClass(HWND hWnd, const char* name);
bool IsDialog(HWND hWnd);
// BS_PUSHBUTTON, BS_CHECKBOX, ... of a button; -1 for any other window.
DWORD ButtonType(HWND hWnd);

// What a peer shows of its live window.
namespace peer {

uint64_t Serial(HWND hWnd);
int Id(HWND hWnd);
DWORD Style(HWND hWnd);
DWORD ExStyle(HWND hWnd);
const std::string& Text(HWND hWnd);
// Pixels; a control's in its parent's client area.
const RECT& Rect(HWND hWnd);
bool Visible(HWND hWnd);
bool Enabled(HWND hWnd);
bool Minimized(HWND hWnd);
HWND Parent(HWND hWnd);
HWND Owner(HWND hWnd);
// In template order, which is also the tab order.
const std::vector<HWND>& Children(HWND hWnd);
const std::vector<std::string>& ListItems(HWND hWnd);
// One mark per item, non-zero where the item is selected.
const std::vector<char>& ListMarks(HWND hWnd);
int Check(HWND hWnd);
HBITMAP Image(HWND hWnd);
HICON Icon(HWND hWnd);
HICON BigIcon(HWND hWnd);
HICON SmallIcon(HWND hWnd);
// The items of a top-level window's system menu; none for a window without one.
const std::vector<MenuItem>& SystemMenuItems(HWND hWnd);
// The dialog font of a top-level window: an empty face when it has none.
const std::string& FontFace(HWND hWnd);
int FontPixelHeight(HWND hWnd);
// Another program's window that hWnd stands for; 0 for the program's own.
unsigned long ForeignId(HWND hWnd);

// The backend's own object for the window: null until set.
Peer* PeerOf(HWND hWnd);
void SetPeer(HWND hWnd, std::unique_ptr<Peer> peer);

}

}
