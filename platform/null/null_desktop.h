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

#include "user/desktop.h"

namespace vorn::null {

// Called in place of a box, with what it would have said.
using MessageBoxHook = std::function<void(const std::string& text, const std::string& caption, UINT uType)>;
void SetMessageBoxHook(MessageBoxHook hook);

class NullDesktop final : public vorn::user::Desktop {
public:
    void CreateTopLevel(HWND hWnd) override;
    void CreateControl(HWND hWnd) override;
    void Destroy(HWND hWnd) override;

    void SyncText(HWND) override { }
    void SyncEnabled(HWND hWnd) override;
    void SyncGeometry(HWND) override { }
    void SyncImage(HWND) override { }
    void SyncCheck(HWND) override { }
    void SyncIcons(HWND) override { }
    void SyncListInserted(HWND, int) override { }
    void SyncListDeleted(HWND, int) override { }
    void SyncListReset(HWND) override { }
    void SyncListSelection(HWND, int) override { }
    void Repaint(HWND) override { }

    void Show(HWND hWnd, int nCmdShow) override;
    void CenterOnScreen(HWND hWnd) override;
    void LowerToBottom(HWND hWnd) override;
    bool Activate(HWND hWnd) override;
    HWND ActiveWindow() override;
    HWND NextInStackingOrder(HWND hWnd) override;
    bool ForeignVisible(HWND) override { return false; }
    std::string ForeignTitle(HWND) override { return {}; }
    // No window manager moves or sizes a window here.
    bool StartWindowManagerMove(HWND) override { return false; }
    bool StartWindowManagerSize(HWND) override { return false; }
    void SetFocusTo(HWND hWnd) override;
    HWND FocusedWindow() override;

    void DialogBaseUnits(const std::string& face, int nPointSize, int* pcx, int* pcy, int* pPixelHeight) override;
    int ScreenMetric(int nIndex) override;

    void RunModalLoop(HWND hWnd) override;
    void ExitModalLoop(HWND hWnd) override;
    int ShowMessageBox(HWND hOwner, const std::string& text, const std::string& caption, UINT uType) override;
    std::vector<std::string> ChooseFilesToOpen(HWND hOwner, const std::string& title,
        const std::vector<vorn::user::FileFilter>& filters, int nFilter, bool bMultiple) override;

    void Post(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam) override;
    void StartTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) override;
    void StopTimer(HWND hWnd, UINT_PTR nIDEvent) override;
    void StopAllTimers(HWND hWnd) override;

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
