// The driver's parts that every desktop shares.
#include <memory>
#include <optional>

#include "user/desktop.h"
#include "driver_desktop.h"

namespace vorn::testing {
namespace {

// Grows with each box until ClearMessageBoxes; clearing leaves the callback in g_onBox set.
std::vector<MessageBoxRecord> g_boxes;
std::function<void(const MessageBoxRecord&)> g_onBox;

}

bool PumpUntil(const std::function<bool()>& cond, int timeoutMs)
{
    const DriverClock::time_point until = DriverClock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the clock, so one that already holds needs no pumping, and
    // one met by the last pump still counts even if the time has run out.
    while (!cond()) {
        if (DriverClock::now() > until)
            return false;
        PumpFor(2);
    }
    return true;
}

INT_PTR RunModal(CDialog& dlg, const std::function<void(HWND)>& whileOpen)
{
    bool ran = false;
    const DriverClock::time_point start = DriverClock::now();
    std::function<void()> attempt;
    attempt = [&] {
        HWND hDlg = dlg.m_hWnd;
        // Each test guards a stage: the window exists, its loop runs, and it is ready for keys.
        // Until all three hold, the attempt queues itself again 2 ms later.
        if (!hDlg || !IsInModalLoop(hDlg) || !IsUp(hDlg, start)) {
            RunLater(2, attempt);
            return;
        }
        ran = true;
        whileOpen(hDlg);
        // whileOpen may have closed or destroyed the dialog, and WM_CLOSE may be handled without
        // ending it, so the state is tested anew before each step.
        if (vorn::user::IsLive(hDlg) && IsInModalLoop(hDlg))
            ::SendMessage(hDlg, WM_CLOSE, 0, 0);
        if (vorn::user::IsLive(hDlg) && IsInModalLoop(hDlg))
            dlg.EndDialog(IDCANCEL);
    };
    // Queued before DoModal, which does not return until the dialog ends; the attempt therefore
    // runs from inside the dialog's loop.
    RunLater(0, attempt);
    INT_PTR result = dlg.DoModal();
    // A dialog that never reached its loop leaves the attempt queued; drain it harmlessly.
    if (!ran)
        attempt = [] { };
    PumpFor(0);
    return result;
}

namespace {

HWND ModalDialogOfTemplate(int nIDTemplate)
{
    // The window's id is compared with the template's number; a dialog whose loop has not started
    // is passed over.
    for (HWND hWnd : vorn::user::TopLevelWindows())
        if (vorn::user::IsLive(hWnd) && vorn::user::IsDialog(hWnd) && vorn::user::peer::Id(hWnd) == nIDTemplate && IsInModalLoop(hWnd))
            return hWnd;
    return nullptr;
}

// Ends a dialog as a person would give up on it: the close box, then Cancel.
void CloseIfOpen(HWND hDlg)
{
    if (vorn::user::IsLive(hDlg) && IsInModalLoop(hDlg))
        ::SendMessage(hDlg, WM_CLOSE, 0, 0);
    // Only a window with a permanent CDialog object can be ended this way; another one is left
    // open.
    if (vorn::user::IsLive(hDlg) && IsInModalLoop(hDlg))
        if (auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hDlg)))
            pDlg->EndDialog(IDCANCEL);
}

}

void WhenDialogOpens(int nIDTemplate, const std::function<void(HWND)>& whileOpen, int timeoutMs)
{
    const DriverClock::time_point until = DriverClock::now() + std::chrono::milliseconds(timeoutMs);
    // Shared ownership, because this function returns long before the dialog may open and the
    // queued copies of the look still need the time and the function.
    auto seen = std::make_shared<std::optional<DriverClock::time_point>>();  // when the dialog was first there
    auto look = std::make_shared<std::function<void()>>();
    *look = [=] {
        HWND hDlg = ModalDialogOfTemplate(nIDTemplate);
        if (hDlg && !*seen)
            *seen = DriverClock::now();
        if (!hDlg || !IsUp(hDlg, **seen)) {
            // The timeout limits only the wait for the dialog to appear; once it has been found,
            // the look goes on until it is up.
            if (hDlg || DriverClock::now() < until)
                RunLater(2, *look);
            else
                *look = nullptr;
            return;
        }
        *look = nullptr;  // breaks the function's hold on itself; this call runs from a copy
        whileOpen(hDlg);
        CloseIfOpen(hDlg);
    };
    RunLater(0, *look);
}

bool IsEnabled(HWND hDlg, int nID)
{
    return ::IsWindowEnabled(::GetDlgItem(hDlg, nID));
}

RECT ControlRect(HWND hDlg, int nID)
{
    HWND hCtl = ::GetDlgItem(hDlg, nID);
    return hCtl ? vorn::user::peer::Rect(hCtl) : RECT {};
}

std::vector<std::string> ListItems(HWND hList)
{
    return vorn::user::IsLive(hList) ? vorn::user::peer::ListItems(hList) : std::vector<std::string> {};
}

std::vector<int> ListSelection(HWND hList)
{
    std::vector<int> selected;
    if (!vorn::user::IsLive(hList))
        return selected;
    // One mark a row: marks of 0, 1, 1 give the indexes 1 and 2.
    const std::vector<char>& marks = vorn::user::peer::ListMarks(hList);
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i])
            selected.push_back(int(i));
    return selected;
}

int FocusedControlId(HWND hDlg)
{
    HWND hFocus = ::GetFocus();
    // Only a direct child of hDlg counts; focus in another window or deeper down answers 0.
    return hFocus && vorn::user::peer::Parent(hFocus) == hDlg ? vorn::user::peer::Id(hFocus) : 0;
}

void BoxOpened(const MessageBoxRecord& box)
{
    // Recorded before the callback runs, so MessageBoxes() already holds this box when asked from
    // inside it.
    g_boxes.push_back(box);
    if (g_onBox)
        g_onBox(g_boxes.back());
}

void OnMessageBox(const std::function<void(const MessageBoxRecord&)>& onOpen)
{
    g_onBox = onOpen;
}

const std::vector<MessageBoxRecord>& MessageBoxes()
{
    // A live reference, not a snapshot: later boxes are added to it and ClearMessageBoxes empties
    // it.
    return g_boxes;
}

void ClearMessageBoxes()
{
    g_boxes.clear();
}

}
