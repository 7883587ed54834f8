// The desktop's stacking order and foreground window: the X11 window manager's lists
// where there is one, else the program's own windows.
#include <QApplication>
#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "qt_desktop.h"
#include "qt_frame_hints.h"
#include "qt_peers.h"

// Xlib's macros would clash with names in the layer's code below.
#undef None
#undef Status
#undef Bool

namespace {

// Each entry keeps its window's serial: a handle of a destroyed window may come back as
// another window (even a control), which must not inherit the place.
struct OwnWindow {
    HWND hWnd { nullptr };
    uint64_t serial { 0 };
    bool IsLive() const { return vorn::user::IsLive(hWnd, serial); }
};
std::vector<OwnWindow> g_ownStack;  // bottom to top
// The window last shown or activated through this layer; ActiveWindow falls back on it when
// neither X11 nor Qt names one.
OwnWindow g_ownActive;

Display* X11Display()
{
    // Null before the application object exists and on a platform other than X11. Callers take
    // null as the sign to use the program's own lists, or to give up on foreign windows.
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

void MoveInOwnStack(HWND hWnd, bool toTop)
{
    // Dropping the old entry first keeps each handle in the list once and renews its serial. From
    // A, B, C, moving A to the top gives B, C, A.
    g_ownStack.erase(std::remove_if(g_ownStack.begin(), g_ownStack.end(), [hWnd](const OwnWindow& w) { return w.hWnd == hWnd; }), g_ownStack.end());
    OwnWindow entry { hWnd, vorn::user::peer::Serial(hWnd) };
    if (toTop)
        g_ownStack.push_back(entry);
    else
        g_ownStack.insert(g_ownStack.begin(), entry);
}

std::vector<HWND> LiveOwnStack()
{
    // Dead entries are removed from the shared list itself, so it does not grow with windows long
    // gone.
    g_ownStack.erase(std::remove_if(g_ownStack.begin(), g_ownStack.end(), [](const OwnWindow& w) { return !w.IsLive(); }), g_ownStack.end());
    std::vector<HWND> stack;
    for (const OwnWindow& w : g_ownStack)
        stack.push_back(w.hWnd);
    return stack;
}

Atom Intern(Display* dpy, const char* name)
{
    return XInternAtom(dpy, name, False);
}

std::vector<Window> WindowListProperty(Display* dpy, Window w, const char* name)
{
    std::vector<Window> result;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, one per window here, so at most 4096 windows are read. A
    // missing property or a failed call gives an empty list.
    if (XGetWindowProperty(dpy, w, Intern(dpy, name), 0, 4096, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success && data) {
        // Xlib hands over 32-bit items as an array of longs, even where a long has 64 bits; Window
        // is such a long, so the data can be copied as it is.
        if (format == 32)
            result.assign(reinterpret_cast<Window*>(data), reinterpret_cast<Window*>(data) + count);
        XFree(data);
    }
    return result;
}

// Top-level windows, bottom to top.
std::vector<Window> X11Stacking(Display* dpy)
{
    Window root = DefaultRootWindow(dpy);
    std::vector<Window> stack = WindowListProperty(dpy, root, "_NET_CLIENT_LIST_STACKING");
    if (!stack.empty())
        return stack;
    // No window manager: the root's children are the top-levels, in stacking order.
    Window rootReturn, parentReturn;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(dpy, root, &rootReturn, &parentReturn, &children, &n) && children) {
        for (unsigned int i = 0; i < n; ++i) {
            XWindowAttributes attributes;
            // Windows with override_redirect bypass the window manager, as menus and tooltips do,
            // and are no top-levels in this list.
            if (XGetWindowAttributes(dpy, children[i], &attributes) && !attributes.override_redirect)
                stack.push_back(children[i]);
        }
        XFree(children);
    }
    return stack;
}

Window XidOf(HWND hWnd)
{
    if (unsigned long foreignId = vorn::user::peer::ForeignId(hWnd))
        return Window(foreignId);
    QWidget* widget = vorn::qt::WidgetOf(hWnd);
    // winId() creates the native window if there is none yet, so asking for the id can have that
    // effect.
    return widget ? Window(widget->winId()) : 0;
}

HWND WindowOfXid(Window xid)
{
    for (HWND hWnd : vorn::user::TopLevelWindows())
        if (QWidget* widget = vorn::qt::WidgetOf(hWnd))
            if (widget->internalWinId() && Window(widget->internalWinId()) == xid)
                return hWnd;
    return vorn::user::ForeignWindow(xid);
}

bool IsOnScreen(Display* dpy, Window xid)
{
    XWindowAttributes attributes;
    // IsViewable needs every ancestor to be mapped too, so a mapped window inside an unmapped one
    // does not count.
    return XGetWindowAttributes(dpy, xid, &attributes) && attributes.map_state == IsViewable;
}

void SendActiveWindowMessage(Display* dpy, Window xid)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = Intern(dpy, "_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    // The 1 marks the request as coming from an ordinary application.
    event.xclient.data.l[0] = 1;
    event.xclient.data.l[1] = CurrentTime;
    // The message goes to the root window, where the window manager listens with these masks. It
    // is a request, which the manager may turn down.
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Xlib buffers its requests; without the flush this one could wait until some later call.
    XFlush(dpy);
}

}

namespace vorn::qt {

void QtDesktop::Show(HWND hWnd, int nCmdShow)
{
    QWidget* widget = vorn::qt::WidgetOf(hWnd);
    if (!widget)
        return;
    if (nCmdShow == SW_HIDE) {
        widget->hide();
        return;
    }
    // Only a window without a parent has a frame. Its styles are passed on before any of the show
    // calls below.
    if (!vorn::user::peer::Parent(hWnd))
        vorn::qt::TellFrameStyles(widget, vorn::user::peer::Style(hWnd));
    switch (nCmdShow) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        widget->showMinimized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        widget->showNormal();
        break;
    default:
        widget->show();
        break;
    }
    if (!vorn::user::peer::Parent(hWnd)) {
        // A minimised window goes to the bottom of the own stack, and one shown in any other way
        // goes to the top. Only the three commands tested next also make it the active one.
        MoveInOwnStack(hWnd, nCmdShow != SW_SHOWMINIMIZED && nCmdShow != SW_MINIMIZE);
        if (nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW || nCmdShow == SW_RESTORE)
            g_ownActive = { hWnd, vorn::user::peer::Serial(hWnd) };
    }
}

void QtDesktop::LowerToBottom(HWND hWnd)
{
    MoveInOwnStack(hWnd, false);
    if (QWidget* widget = vorn::qt::WidgetOf(hWnd))
        widget->lower();
    // A window sent to the bottom gives up the foreground in the own record, with no successor
    // named.
    if (g_ownActive.hWnd == hWnd)
        g_ownActive = {};
    if (Display* dpy = X11Display()) {
        XLowerWindow(dpy, XidOf(hWnd));
        XFlush(dpy);
    }
}

bool QtDesktop::Activate(HWND hWnd)
{
    if (vorn::user::peer::ForeignId(hWnd)) {
        Display* dpy = X11Display();
        if (!dpy)
            return false;
        // True here means that the request was sent, not that the window has become active.
        SendActiveWindowMessage(dpy, XidOf(hWnd));
        return true;
    }
    QWidget* widget = vorn::qt::WidgetOf(hWnd);
    if (!widget)
        return false;
    // Recorded before the test for a minimised window, so that such a window also counts as the
    // foreground in the own record.
    g_ownActive = { hWnd, vorn::user::peer::Serial(hWnd) };
    // A minimised window takes the foreground and stays where it is: raising or
    // activating it would make the window manager restore it.
    if (vorn::user::peer::Minimized(hWnd) || widget->isMinimized())
        return true;
    MoveInOwnStack(hWnd, true);
    widget->raise();
    widget->activateWindow();
    return true;
}

HWND QtDesktop::ActiveWindow()
{
    if (Display* dpy = X11Display()) {
        // The root may still name a window that is gone, and its id may already be
        // another's, even one of ours not yet shown: only a window on screen is active.
        std::vector<Window> active = WindowListProperty(dpy, DefaultRootWindow(dpy), "_NET_ACTIVE_WINDOW");
        // The id can be 0 when no window is active, which is why the front entry is tested as
        // well.
        if (!active.empty() && active.front() && IsOnScreen(dpy, active.front()))
            return WindowOfXid(active.front());
    }
    // Without a usable answer from X11, Qt's active window comes next and the own record last, if
    // its serial still matches.
    if (QWidget* active = QApplication::activeWindow())
        if (HWND hWnd = vorn::qt::WindowOfWidget(active))
            return hWnd;
    return g_ownActive.IsLive() ? g_ownActive.hWnd : nullptr;
}

HWND QtDesktop::NextInStackingOrder(HWND hWnd)
{
    if (Display* dpy = X11Display()) {
        std::vector<Window> stack = X11Stacking(dpy);
        auto it = std::find(stack.begin(), stack.end(), XidOf(hWnd));
        // The list runs from bottom to top, so the next window down is the entry before. For A, B,
        // C, asking with C gives B; asking with A, or with a window not in the list, gives null.
        if (it == stack.end() || it == stack.begin())
            return nullptr;
        return WindowOfXid(*(it - 1));
    }
    // Without X11 the program's own list serves, in the same bottom-to-top order.
    std::vector<HWND> stack = LiveOwnStack();
    auto it = std::find(stack.begin(), stack.end(), hWnd);
    return it == stack.end() || it == stack.begin() ? nullptr : *(it - 1);
}

bool QtDesktop::ForeignVisible(HWND hWnd)
{
    Display* dpy = X11Display();
    return dpy && IsOnScreen(dpy, XidOf(hWnd));
}

std::string QtDesktop::ForeignTitle(HWND hWnd)
{
    Display* dpy = X11Display();
    if (!dpy)
        return {};
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The 1024 units are of four bytes each, so a title is cut after 4096 bytes. The count gives
    // the length of the text in bytes.
    if (XGetWindowProperty(dpy, XidOf(hWnd), Intern(dpy, "_NET_WM_NAME"), 0, 1024, False, Intern(dpy, "UTF8_STRING"), &type, &format, &count, &after, &data) == Success && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    // A window without the UTF-8 name may still have the older WM_NAME, which XFetchName reads. If
    // both are missing the title stays empty.
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(dpy, XidOf(hWnd), &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

}
