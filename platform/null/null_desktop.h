// The null desktop: the window service's backend with no toolkit and no screen, as SDL
// has its dummy driver. Windows are the window objects alone; the stacking order, the
// foreground and the focus are plain lists and fields; the loop and timers are the null
// loop's. Nothing is drawn. Message boxes go to the test driver's hook when one is set,
// else to standard error, and are answered OK; the file chooser chooses nothing.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../user/backend.h"

namespace nulldesk {

// Called in place of a box, with what it would have said.
using MessageBoxHook = std::function<void(const std::string& text, const std::string& caption, UINT uType)>;
void SetMessageBoxHook(MessageBoxHook hook);

class NullDesktop {
public:
    void CreateTopLevel(HWND hWnd);
    void CreateControl(HWND hWnd);
    void Destroy(HWND hWnd);

    void SyncText(HWND) { }
    void SyncEnabled(HWND hWnd);
    void SyncGeometry(HWND) { }
    void SyncImage(HWND) { }
    void SyncCheck(HWND) { }
    void SyncIcons(HWND) { }
    void SyncListInserted(HWND, int) { }
    void SyncListDeleted(HWND, int) { }
    void SyncListReset(HWND) { }
    void SyncListSelection(HWND, int) { }
    void Repaint(HWND) { }

    void Show(HWND hWnd, int nCmdShow);
    void CenterOnScreen(HWND hWnd);
    void LowerToBottom(HWND hWnd);
    bool Activate(HWND hWnd);
    HWND ActiveWindow();
    HWND NextInStackingOrder(HWND hWnd);
    bool ForeignVisible(HWND) { return false; }
    std::string ForeignTitle(HWND) { return {}; }
    // No window manager moves or sizes a window here.
    bool StartWindowManagerMove(HWND) { return false; }
    bool StartWindowManagerSize(HWND) { return false; }
    void SetFocusTo(HWND hWnd);
    HWND FocusedWindow();

    void DialogBaseUnits(const std::string& face, int nPointSize, int* pcx, int* pcy, int* pPixelHeight);
    int ScreenMetric(int nIndex);

    void RunModalLoop(HWND hWnd);
    void ExitModalLoop(HWND hWnd);
    int ShowMessageBox(HWND hOwner, const std::string& text, const std::string& caption, UINT uType);
    std::vector<std::string> ChooseFilesToOpen(HWND hOwner, const std::string& title,
        const std::vector<backend::FileFilter>& filters, int nFilter, bool bMultiple);

    void Post(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam);
    void StartTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse);
    void StopTimer(HWND hWnd, UINT_PTR nIDEvent);
    void StopAllTimers(HWND hWnd);

private:
    // A handle of a destroyed window may come back as another window; the serial tells.
    struct Held {
        HWND hWnd { nullptr };
        uint64_t serial { 0 };
        bool IsLive() const;
    };
    std::vector<HWND> LiveStack();
    void MoveInStack(HWND hWnd, bool toTop);
    void Deactivate(HWND hWnd);
    void FocusFirstTabStop(HWND hTop);

    std::vector<Held> m_stack;  // bottom to top
    Held m_active;
    std::map<HWND, Held> m_focusOf;  // each top-level's focused control
};

NullDesktop& TheNullDesktop();

}
