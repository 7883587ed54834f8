/*
 * Turns the X server's map events into a start-up time. The wait loop takes events off the
 * connection, and each mapped window is tested by process id, then by class, first itself and then
 * its direct children.
 */
#include "window_map.h"

#include <poll.h>

#include <chrono>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace vorn::bench {

namespace {

constexpr int kWaitMs = 30000;

bool HasPid(Display* dpy, Window window, Atom pidAtom, pid_t pid)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Xlib hands 32-bit properties back as longs, hence the cast. The item count is tested before
    // data is read, since a missing property yields none.
    bool ours = XGetWindowProperty(dpy, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data)
        XFree(data);
    return ours;
}

bool HasClass(Display* dpy, Window window, const std::string& wmClass)
{
    XClassHint hint {};
    if (wmClass.empty() || !XGetClassHint(dpy, window, &hint))
        return false;
    bool ours = (hint.res_name && wmClass == hint.res_name) || (hint.res_class && wmClass == hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return ours;
}

// Whether a window that was just mapped on the root is the program's main window or the
// window manager's frame around it.
bool IsMainWindowOf(Display* dpy, Window window, Atom pidAtom, pid_t pid, const std::string& wmClass)
{
    XWindowAttributes attributes;
    // A window one pixel wide is refused even if it carries the right pid.
    if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.width <= 1)
        return false;
    auto ours = [&](Window w) { return HasPid(dpy, w, pidAtom, pid) || HasClass(dpy, w, wmClass); };
    if (ours(window))
        return true;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool found = false;
    // A frame does not carry the program's properties itself; the client window one level below it
    // does.
    if (XQueryTree(dpy, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; i++)
            found = ours(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

}

double MsUntilMapped(Display* dpy, pid_t pid, Clock::time_point started, const std::string& wmClass)
{
    // False creates the atom if no client has yet, so it is valid before the program sets the
    // property.
    Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    auto until = started + std::chrono::milliseconds(kWaitMs);
    while (Clock::now() < until) {
        // Empties Xlib's own queue before polling: events already read from the socket would not
        // wake poll.
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == MapNotify && IsMainWindowOf(dpy, event.xmap.window, pidAtom, pid, wmClass))
                return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        }
        pollfd p { ConnectionNumber(dpy), POLLIN, 0 };
        // Wakes as soon as data arrives; the 50 ms only bound how late the deadline is noticed.
        poll(&p, 1, 50);
    }
    return -1;
}

}
