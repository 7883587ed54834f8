#include "main_window.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "afxwin.h"
#include "appcommand.h"
#include "default_procs.h"
#include "desktop.h"
#include "desktop_events.h"
#include "file_intake.h"
#include "outside_requests.h"

namespace vorn::user {

namespace {

struct OutsideRequest {
    enum class Kind { Files, Command, Close } kind;
    std::vector<std::string> uris;
    std::function<void()> afterwards;
    LPARAM lParam { 0 };
};

// All of it on the user-interface thread.
struct Outside {
    std::deque<OutsideRequest> waiting;
    std::vector<HWND> modals;  // the loops of the program's boxes and dialogs, innermost last
    bool bPosted { false };
    bool bCarrying { false };
    bool bInBurst { false };  // the refusals of opens are being gathered
    // The main window whose close began, and the one whose close is done, by serial.
    uint64_t closingSerial { 0 };
    uint64_t closedSerial { 0 };
    std::function<void(CloseStage)> watcher;
};

Outside& TheOutside()
{
    static Outside outside;
    return outside;
}

bool IsClosing(HWND hMain)
{
    return hMain && TheOutside().closingSerial == hMain->serial;
}

void Tell(CloseStage stage)
{
    if (TheOutside().watcher)
        TheOutside().watcher(stage);
}

void TellClosed(HWND hMain)
{
    Outside& outside = TheOutside();
    if (outside.closedSerial == hMain->serial)
        return;
    outside.closedSerial = hMain->serial;
    Tell(CloseStage::Closed);
}

bool Queue(OutsideRequest request)
{
    if (IsClosing(MainWindow()))
        return false;
    TheOutside().waiting.push_back(std::move(request));
    ScheduleOutsideRequests();
    return true;
}

void CarryOut(HWND hMain, const OutsideRequest& request)
{
    switch (request.kind) {
    case OutsideRequest::Kind::Files:
        events::FilesOpened(hMain, request.uris);
        if (request.afterwards)
            request.afterwards();
        break;
    case OutsideRequest::Kind::Command:
        Dispatch(hMain, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hMain), request.lParam);
        break;
    case OutsideRequest::Kind::Close:
        Dispatch(hMain, WM_CLOSE, 0, 0);
        break;
    }
}

}

HWND MainWindow()
{
    CWinApp* pApp = AfxGetApp();
    HWND hMain = pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->m_hWnd : nullptr;
    return IsLive(hMain) ? hMain : nullptr;
}

bool MainWindowTakesInput()
{
    HWND hMain = MainWindow();
    if (!hMain || !hMain->enabled || IsClosing(hMain))
        return false;
    const std::vector<HWND>& modals = TheOutside().modals;
    return std::all_of(modals.begin(), modals.end(), [hMain](HWND hBox) { return hBox == hMain; });
}

bool SendAppCommand(short nCmd, WORD nDevice)
{
    return MainWindow() && Queue({ OutsideRequest::Kind::Command, {}, {}, MAKELONG(0, WORD(nCmd) | nDevice) });
}

bool OpenFilesFromOutside(std::vector<std::string> encodedUris, std::function<void()> afterwards)
{
    return Queue({ OutsideRequest::Kind::Files, std::move(encodedUris), std::move(afterwards), 0 });
}

bool CloseFromOutside()
{
    HWND hMain = MainWindow();
    return hMain && (IsClosing(hMain) || Queue({ OutsideRequest::Kind::Close, {}, {}, 0 }));
}

void WatchMainWindowClose(std::function<void(CloseStage)> watcher)
{
    TheOutside().watcher = std::move(watcher);
}

void ScheduleOutsideRequests()
{
    Outside& outside = TheOutside();
    if (outside.bPosted || (outside.waiting.empty() && !outside.bInBurst))
        return;
    // With no main window yet, the main window's loop asks again when it starts.
    if (HWND hMain = MainWindow())
        outside.bPosted = ::PostMessage(hMain, kOutsideRequestsMessage, 0, 0) != FALSE;
}

void EndBurst(HWND hOwner)
{
    TheOutside().bInBurst = false;
    EndFileBurst(hOwner);
}

// One request a pass, as input comes one event at a time: what it posts (the device's
// notice of a close, a button's click) is taken before the next pass. What waited together
// is one burst, whose refused files are named in one box in a pass of its own after the
// last, so that the box comes after whatever the last request set going.
void CarryOutOutsideRequests()
{
    Outside& outside = TheOutside();
    outside.bPosted = false;
    // Delivered inside a box (one that the window opened between two passes): its end
    // asks again, and the burst's own box never comes on top of it.
    if (outside.bCarrying || !MainWindowTakesInput())
        return;
    if (outside.waiting.empty()) {
        if (outside.bInBurst)
            EndBurst(MainWindow());
        return;
    }
    if (!outside.bInBurst)
        BeginFileBurst();
    outside.bInBurst = true;
    OutsideRequest request = std::move(outside.waiting.front());
    outside.waiting.pop_front();
    outside.bCarrying = true;
    CarryOut(MainWindow(), request);
    outside.bCarrying = false;
    HWND hMain = MainWindow();
    if (!hMain || IsClosing(hMain))
        EndBurst(nullptr);
    else
        ScheduleOutsideRequests();
}

OwnModal::OwnModal(HWND hBox)
    : m_hBox(hBox)
{
    TheOutside().modals.push_back(hBox);
    // A box during the close comes after its save: the close has nothing more to write.
    HWND hMain = MainWindow();
    if (hBox != hMain && IsClosing(hMain))
        TellClosed(hMain);
}

OwnModal::~OwnModal()
{
    std::vector<HWND>& modals = TheOutside().modals;
    auto found = std::find(modals.rbegin(), modals.rend(), m_hBox);
    if (found != modals.rend())
        modals.erase(std::next(found).base());
    ScheduleOutsideRequests();
}

// What waits now can no longer be carried out: files go into the list for the save,
// commands are dropped with the window that would have carried them out.
void NoteMainWindowClosing(HWND hMain)
{
    Outside& outside = TheOutside();
    if (outside.closingSerial == hMain->serial)
        return;
    outside.closingSerial = hMain->serial;
    Tell(CloseStage::Closing);
    std::deque<OutsideRequest> waiting;
    waiting.swap(outside.waiting);
    BeginFileBurst();
    for (const OutsideRequest& request : waiting)
        if (request.kind == OutsideRequest::Kind::Files && IsLive(hMain))
            TakeFilesWithoutBox(hMain, request.uris);
    EndFileBurst(nullptr);
}

void NoteMainWindowGone(HWND hMain)
{
    TellClosed(hMain);
}

}
