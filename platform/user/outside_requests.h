// What the window service tells the queue of requests from outside (main_window.h): its own
// boxes and dialogs as they open and close, and the main window's close.
#pragma once

#ifndef VORN_INSIDE_USER
#error "private to platform/user: a backend hands requests in through platform/user/main_window.h"
#endif

#include "windows.h"

namespace vorn::user {

// For the length of a box or dialog's loop (hBox null for a message box): the main window
// takes no input, unless hBox is the main window itself.
class OwnModal {
public:
    explicit OwnModal(HWND hBox);
    ~OwnModal();
    OwnModal(const OwnModal&) = delete;
    OwnModal& operator=(const OwnModal&) = delete;

private:
    HWND m_hBox;
};

// Posted to the main window to carry out what waits; taken by the service, never dispatched.
constexpr UINT kOutsideRequestsMessage = 0x03F0;
void CarryOutOutsideRequests();
// Asks for CarryOutOutsideRequests once a loop runs, when something waits.
void ScheduleOutsideRequests();

void NoteMainWindowClosing(HWND hMain);
void NoteMainWindowGone(HWND hMain);

}
