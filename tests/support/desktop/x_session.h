// A private X display with a window manager, for running the built program as a person
// does: Xvfb on a display number of its own choosing, and openbox on it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/process/child_process.h"

namespace vorn::test {

class XSession {
public:
    // Whether Xvfb and openbox are installed.
    static bool Installed();

    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False, with Error() saying why, when the display or its window manager did not come up.
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // ":N", for DISPLAY.
    const std::string& Display() const { return m_display; }

    // The managed top-level window whose title is title; 0 if none shows within timeoutMs.
    unsigned long FindClient(const std::string& title, int timeoutMs);
    // The window manager's close request: a WM_PROTOCOLS message of WM_DELETE_WINDOW.
    void RequestClose(unsigned long window);
    // Ends the X server, as a crash would: every client's connection breaks. The session
    // serves nothing afterwards.
    void StopServer();
    // Asks the window manager to iconify a client, as its minimise box does, and waits
    // until it is; false if it did not happen within timeoutMs.
    bool Iconify(unsigned long window, int timeoutMs);
    // The windows of process pid that the X server shows now: its main windows, or
    // (boxes) the windows that stand for another (WM_TRANSIENT_FOR), its message boxes.
    std::vector<unsigned long> ShownWindowsOf(pid_t pid, bool boxes) const;
    // The size of a window's client area in pixels; false if it is gone.
    bool ClientSize(unsigned long window, int* width, int* height);

private:
    bool StartServer();
    bool WaitForWindowManager(int timeoutMs);
    bool WaitUntilManaging(std::chrono::steady_clock::time_point deadline);

    ChildProcess m_server;
    ChildProcess m_windowManager;
    std::string m_display;
    std::string m_error;
    void* m_connection { nullptr };  // the Display* of our own connection
};

}
