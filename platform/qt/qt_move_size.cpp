// Move and Size from the system menu: the window manager moves or sizes the window, by
// the keyboard as the menu's commands do (the arrow keys, the mouse, Enter or a click to
// end), through EWMH's _NET_WM_MOVERESIZE on X11 and Qt's system move elsewhere.
#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>

#include "qt_desktop.h"
#include "qt_peers.h"

#undef None
#undef Status
#undef Bool

namespace {

// _NET_WM_MOVERESIZE directions.
constexpr long kSizeKeyboard = 9;
constexpr long kMoveKeyboard = 10;
constexpr long kSourceApplication = 1;

bool SendMoveResize(QWidget* widget, long direction)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* dpy = x11 ? x11->display() : nullptr;
    if (!dpy)
        return false;
    const QPoint pointer = QCursor::pos();
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(widget->winId());
    event.xclient.message_type = XInternAtom(dpy, "_NET_WM_MOVERESIZE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = pointer.x();
    event.xclient.data.l[1] = pointer.y();
    event.xclient.data.l[2] = direction;
    event.xclient.data.l[3] = 0;  // no button: the keyboard starts it
    event.xclient.data.l[4] = kSourceApplication;
    // The window manager takes the pointer for the move; a grab of ours (the closing
    // menu's) would keep it from it.
    XUngrabPointer(dpy, CurrentTime);
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(dpy);
    return true;
}

bool StartMoveOrSize(HWND hWnd, bool move)
{
    QWidget* widget = vorn::qt::WidgetOf(hWnd);
    if (!widget || !widget->isVisible() || widget->isMinimized())
        return false;
    if (SendMoveResize(widget, move ? kMoveKeyboard : kSizeKeyboard))
        return true;
    QWindow* window = widget->windowHandle();
    return window && (move ? window->startSystemMove() : window->startSystemResize(Qt::BottomEdge | Qt::RightEdge));
}

}

namespace vorn::qt {

bool QtDesktop::StartWindowManagerMove(HWND hWnd)
{
    return StartMoveOrSize(hWnd, true);
}

bool QtDesktop::StartWindowManagerSize(HWND hWnd)
{
    return StartMoveOrSize(hWnd, false);
}

}
