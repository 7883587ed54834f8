/*
 * Starts Xvfb, then openbox on the display number the server reports, and inspects or steers the
 * windows there through Xlib. The constructor's steps depend on each other in that order, and the
 * first that fails leaves its reason in m_error, which Ok() tests. Waiting is done by polling
 * window properties up to a deadline, not by reading X events. The polling methods share
 * m_connection, while ShownWindowsOf opens a connection for each call. Our connection must be
 * closed before the server is stopped, because Xlib's default I/O error handler exits the whole
 * process when a connection breaks.
 */
#include "tests/support/desktop/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace vorn::test {

namespace {

constexpr int kStartMs = 15000;

::Display* Dpy(void* connection)
{
    // Inside XSession the plain name Display finds the accessor, hence the :: on the Xlib type.
    return static_cast<::Display*>(connection);
}

// Windows come and go while we look at them; an error about one that just went is no fault.
int IgnoreXError(Display*, XErrorEvent*)
{
    // Xlib's default handler would end the process here; returning lets the failed request report
    // failure to its caller.
    return 0;
}

// A property of 32-bit items (windows, atoms); empty when it is not set.
std::vector<unsigned long> LongProperty(Display* dpy, Window window, const char* name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    // Xlib delivers items of format 32 as an array of long, 8 bytes each on 64-bit Linux, whatever
    // the name of the format suggests. At most 4096 items are read.
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 4096, False, type, &actualType, &format,
            &count, &after, &data) == Success && data && format == 32) {
        auto* values = reinterpret_cast<unsigned long*>(data);
        items.assign(values, values + count);
    }
    // Xlib may allocate data even for a property with no items or another format, so it is freed
    // whether or not it was used.
    if (data)
        XFree(data);
    return items;
}

std::string WindowTitle(Display* dpy, Window window)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 4096 bytes of title are read. Windows without this
    // UTF-8 property fall back to the older WM_NAME below.
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
            XInternAtom(dpy, "UTF8_STRING", False), &actualType, &format, &count, &after, &data) == Success && data) {
        title.assign(reinterpret_cast<char*>(data), count);
    }
    if (data)
        XFree(data);
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(dpy, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Reads the display number that Xvfb writes to its -displayfd, up to the newline.
std::string ReadDisplayNumber(int fd, int timeoutMs)
{
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (number.empty() || number.back() != '\n') {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        pollfd pfd { fd, POLLIN, 0 };
        // A negative timeout would make poll wait for ever, so a deadline that has passed is
        // caught first.
        if (left <= 0 || poll(&pfd, 1, left) <= 0)
            return std::string();
        // One byte for each poll keeps read from blocking past the deadline: "42\n" takes three
        // rounds and returns "42". A read of 0 means that the writer closed the pipe without
        // finishing the line.
        char c = 0;
        if (read(fd, &c, 1) != 1)
            return std::string();
        number += c;
    }
    number.pop_back();
    return number;
}

// Gone is a kind of its own so that ShownWindowsOf puts such a window in neither of its two lists.
enum class Kind { Gone, Box, MainWindow };

// A box names its owner in WM_TRANSIENT_FOR. A window destroyed since the tree was read
// is gone, not a main window: the program's box vanishes as it closes, and a close asked
// of it as of the main window is lost.
Kind KindOf(Display* dpy, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, window, XA_WM_TRANSIENT_FOR, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data)
        != Success)
        return Kind::Gone;
    // A window without the property still gives Success, with items 0, and a value of 0 names no
    // owner; both count as a main window.
    bool owned = data && items == 1 && *reinterpret_cast<unsigned long*>(data) != 0;
    if (data)
        XFree(data);
    return owned ? Kind::Box : Kind::MainWindow;
}

// A 32-bit client message of type about window, sent to target with mask (NoEventMask:
// to target's own client) and flushed.
void SendClientMessage(Display* dpy, Window target, long mask, Window window, const char* type, long first, long second = 0)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    XSendEvent(dpy, target, False, mask, &event);
    // No reply is awaited here, so without the flush the message could stay in Xlib's output
    // buffer.
    XFlush(dpy);
}

// The top-level windows of pid that the X server shows, searched two levels down so that
// a window manager's frames are looked into.
void ShownTopLevelsOf(Display* dpy, Window parent, pid_t pid, Atom pidAtom, int depth, std::vector<Window>& found)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window that vanished since its parent was listed fails here, and its branch is skipped.
    if (!XQueryTree(dpy, parent, &root, &up, &children, &count))
        return;
    for (unsigned int i = 0; i < count; i++) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        bool shown = false;
        if (XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
                == Success
            && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid) {
            // IsViewable requires the ancestors to be mapped too, so a client inside an unmapped
            // frame is not shown. Windows one pixel wide are left out as well.
            XWindowAttributes attributes;
            shown = XGetWindowAttributes(dpy, children[i], &attributes) && attributes.map_state == IsViewable
                && attributes.width > 1;
        }
        if (data)
            XFree(data);
        // A match ends the descent, so the inner windows of a shown window are not reported.
        // Anything else is searched further while depth allows: with depth 2 from the root, its
        // children and their children are looked at.
        if (shown)
            found.push_back(children[i]);
        else if (depth > 1)
            ShownTopLevelsOf(dpy, children[i], pid, pidAtom, depth - 1, found);
    }
    if (children)
        XFree(children);
}

}

bool XSession::Installed()
{
    return !FindOnPath("Xvfb").empty() && !FindOnPath("openbox").empty();
}

XSession::XSession()
{
    if (!StartServer())
        return;
    ChildProcess::Options options;
    options.env["DISPLAY"] = m_display;
    // Start leaves the spawn's error in errno, which the message below reads.
    if (!m_windowManager.Start({ FindOnPath("openbox") }, options)) {
        m_error = std::string("openbox did not start: ") + std::strerror(errno);
        return;
    }
    if (!WaitForWindowManager(kStartMs))
        m_error = "openbox did not take over the display " + m_display;
}

XSession::~XSession()
{
    // Closing talks to the server, so it comes before the server is stopped.
    if (m_connection)
        XCloseDisplay(Dpy(m_connection));
    m_windowManager.Stop();
    m_server.Stop();
}

void XSession::StopServer()
{
    if (m_connection)
        XCloseDisplay(Dpy(m_connection));
    // Cleared so that the destructor does not close it again, and so that FindClient, ClientSize
    // and Iconify fail at once.
    m_connection = nullptr;
    m_windowManager.Stop();
    m_server.Stop();
}

bool XSession::StartServer()
{
    int fds[2];
    // Close-on-exec keeps both ends out of spawned programs, except for the copy that Start makes
    // as fd 3, the number given to -displayfd.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_error = "no pipe for Xvfb";
        return false;
    }
    ChildProcess::Options options;
    options.passFd = fds[1];
    bool started = m_server.Start({ FindOnPath("Xvfb"), "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp" }, options);
    // With our write end closed, an Xvfb that dies early ends the pipe, and the read fails at once
    // instead of after the full 15 seconds.
    close(fds[1]);
    std::string number = started ? ReadDisplayNumber(fds[0], kStartMs) : std::string();
    close(fds[0]);
    if (number.empty()) {
        m_error = started ? "Xvfb named no display" : std::string("Xvfb did not start: ") + std::strerror(errno);
        return false;
    }
    m_display = ":" + number;
    // The handler holds for the whole process, so it also covers the connections that
    // ShownWindowsOf opens.
    XSetErrorHandler(IgnoreXError);
    m_connection = XOpenDisplay(m_display.c_str());
    if (!m_connection) {
        m_error = "cannot open the display " + m_display;
        return false;
    }
    return true;
}

bool XSession::WaitForWindowManager(int timeoutMs)
{
    ::Display* dpy = Dpy(m_connection);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (LongProperty(dpy, DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty()) {
        // An openbox that has exited will never set the property, so the wait ends early.
        if (std::chrono::steady_clock::now() > deadline || !m_windowManager.Running())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The same deadline is passed on, so both phases together stay within timeoutMs.
    return WaitUntilManaging(deadline);
}

// openbox names itself on the root a moment before it redirects maps; a window mapped in
// between is never managed. A probe window, mapped again until it is listed, shows that
// the manager takes new windows.
bool XSession::WaitUntilManaging(std::chrono::steady_clock::time_point deadline)
{
    ::Display* dpy = Dpy(m_connection);
    Window root = DefaultRootWindow(dpy);
    Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 10, 10, 0, 0, 0);
    auto listed = [&] {
        std::vector<unsigned long> clients = LongProperty(dpy, root, "_NET_CLIENT_LIST", XA_WINDOW);
        return std::find(clients.begin(), clients.end(), probe) != clients.end();
    };
    bool managed = false;
    while (!managed && std::chrono::steady_clock::now() < deadline && m_windowManager.Running()) {
        XMapWindow(dpy, probe);
        XFlush(dpy);
        // Each mapping gets ten looks 20 ms apart, about 200 ms, before it is tried again.
        for (int i = 0; i < 10 && !(managed = listed()); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!managed) {
            // Mapping a window that is already mapped does nothing, so it is unmapped first to
            // make the next round a new request.
            XUnmapWindow(dpy, probe);
            XFlush(dpy);
        }
    }
    XDestroyWindow(dpy, probe);
    XSync(dpy, False);
    // The manager drops the probe from its list some time after the destruction. Waiting for that
    // keeps the probe out of later client lists.
    while (managed && listed() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return managed && !listed();
}

unsigned long XSession::FindClient(const std::string& title, int timeoutMs)
{
    if (!m_connection)
        return 0;
    ::Display* dpy = Dpy(m_connection);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The list is read before the clock is checked, so even a timeout of 0 gets one look. The
    // title must match exactly, and the first match wins.
    for (;;) {
        for (unsigned long window : LongProperty(dpy, DefaultRootWindow(dpy), "_NET_CLIENT_LIST", XA_WINDOW))
            if (WindowTitle(dpy, window) == title)
                return window;
        if (std::chrono::steady_clock::now() > deadline)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void XSession::RequestClose(unsigned long window)
{
    ::Display* dpy = Dpy(m_connection);
    // This goes straight to the client and returns without waiting for the window to close.
    SendClientMessage(dpy, window, NoEventMask, window, "WM_PROTOCOLS", long(XInternAtom(dpy, "WM_DELETE_WINDOW", False)),
        CurrentTime);
}

bool XSession::ClientSize(unsigned long window, int* width, int* height)
{
    // The outputs are written only on success, so the caller's values survive a failure.
    XWindowAttributes attributes {};
    if (!m_connection || !XGetWindowAttributes(Dpy(m_connection), window, &attributes))
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool XSession::Iconify(unsigned long window, int timeoutMs)
{
    if (!m_connection)
        return false;
    ::Display* dpy = Dpy(m_connection);
    // The request goes to the root window with the redirect mask, because that is where a window
    // manager listens for it.
    SendClientMessage(dpy, DefaultRootWindow(dpy), SubstructureRedirectMask | SubstructureNotifyMask, window,
        "WM_CHANGE_STATE", IconicState);
    Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // WM_STATE is both the name and the type of this property, and its first item is the
        // state. A window that is already iconic returns on the first look.
        std::vector<unsigned long> state = LongProperty(dpy, window, "WM_STATE", wmState);
        if (!state.empty() && state[0] == IconicState)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<unsigned long> XSession::ShownWindowsOf(pid_t pid, bool boxes) const
{
    std::vector<unsigned long> result;
    ::Display* dpy = XOpenDisplay(m_display.c_str());
    // A server that cannot be reached gives the same empty list as a process with no windows.
    if (!dpy)
        return result;
    std::vector<Window> shown;
    // Two levels reach a client that the window manager has put inside a frame.
    ShownTopLevelsOf(dpy, DefaultRootWindow(dpy), pid, XInternAtom(dpy, "_NET_WM_PID", False), 2, shown);
    for (Window w : shown) {
        if (KindOf(dpy, w) == (boxes ? Kind::Box : Kind::MainWindow))
            result.push_back(w);
    }
    XCloseDisplay(dpy);
    return result;
}

}
