// The window service's desktop on Qt Widgets. Its members live in the files of their
// kind: peers in qt_backend.cpp, stacking in qt_desktop.cpp, loops in qt_loop.cpp, timers
// in qt_timers.cpp, the window manager's moves in qt_move_size.cpp, the file chooser in
// qt_file_dialog.cpp.
#pragma once

#include "user/desktop.h"

namespace vorn::qt {

// Carries the window service's calls over to Qt widgets. It declares overrides and no fields, so a
// call has to find its widget from the HWND it is given, as ChooseFilesToOpen does with WidgetOf
// to get the dialog's parent.
class QtDesktop final : public vorn::user::Desktop {
public:
    void CreateTopLevel(HWND hWnd) override;
    void CreateControl(HWND hWnd) override;
    void Destroy(HWND hWnd) override;
    void SyncText(HWND hWnd) override;
    void SyncEnabled(HWND hWnd) override;
    void SyncGeometry(HWND hWnd) override;
    void SyncImage(HWND hWnd) override;
    void SyncCheck(HWND hWnd) override;
    void SyncIcons(HWND hWnd) override;
    void SyncListInserted(HWND hWnd, int nIndex) override;
    void SyncListDeleted(HWND hWnd, int nIndex) override;
    void SyncListReset(HWND hWnd) override;
    void SyncListSelection(HWND hWnd, int nIndex) override;
    void Repaint(HWND hWnd) override;
    void Show(HWND hWnd, int nCmdShow) override;
    void CenterOnScreen(HWND hWnd) override;
    void LowerToBottom(HWND hWnd) override;
    bool Activate(HWND hWnd) override;
    HWND ActiveWindow() override;
    HWND NextInStackingOrder(HWND hWnd) override;
    bool ForeignVisible(HWND hWnd) override;
    std::string ForeignTitle(HWND hWnd) override;
    bool StartWindowManagerMove(HWND hWnd) override;
    bool StartWindowManagerSize(HWND hWnd) override;
    void SetFocusTo(HWND hWnd) override;
    HWND FocusedWindow() override;
    void DialogBaseUnits(const std::string& face, int nPointSize, int* pcx, int* pcy, int* pPixelHeight) override;
    int ScreenMetric(int nIndex) override;
    void RunModalLoop(HWND hWnd) override;
    void ExitModalLoop(HWND hWnd) override;
    int ShowMessageBox(HWND hOwner, const std::string& text, const std::string& caption, UINT uType) override;
    // Blocks in an application-modal dialog and returns an empty vector when the user cancels.
    // nFilter counts from zero; an index out of range selects the first filter, so with two
    // filters 1 picks the second and 2 the first. An empty filters list sets no name filter. A
    // description's trailing parentheses are replaced by the patterns: "Text (*.*)" with *.txt
    // shows as "Text (*.txt)". Paths come back through QFile::encodeName.
    std::vector<std::string> ChooseFilesToOpen(HWND hOwner, const std::string& title,
        const std::vector<vorn::user::FileFilter>& filters, int nFilter, bool bMultiple) override;
    void Post(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam) override;
    void StartTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) override;
    void StopTimer(HWND hWnd, UINT_PTR nIDEvent) override;
    void StopAllTimers(HWND hWnd) override;
};

}
