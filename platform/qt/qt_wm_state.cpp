// Qt learns that a window left the iconic state only from a WM_STATE change it sees as a
// change from Iconic. When the window manager iconifies and restores a window before Qt
// reads the property (a restore that follows a minimise at once), Qt reads Normal both
// times, never reports the restore, and keeps the window minimised in its own state; a
// later showMinimized() is then a no-op. Each WM_STATE change is read here and a restore
// that Qt missed is told to the widget.
#include "qt_wm_state.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#undef None
#undef Status
#undef Bool

namespace vorn::qt {
namespace {

constexpr uint8_t kEventTypeMask = 0x7f;  // the top bit marks a sent event
constexpr unsigned long kNormalState = 1;

QWidget* TopLevelOfXid(xcb_window_t xid)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->internalWinId() && xcb_window_t(widget->internalWinId()) == xid)
            return widget;
    return nullptr;
}

bool IsNormalState(Display* dpy, Window xid, Atom wmState)
{
    Atom type;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool normal = false;
    if (XGetWindowProperty(dpy, xid, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) == Success && data) {
        normal = format == 32 && count >= 1 && reinterpret_cast<unsigned long*>(data)[0] == kNormalState;
        XFree(data);
    }
    return normal;
}

class WindowManagerStateFilter : public QAbstractNativeEventFilter {
public:
    explicit WindowManagerStateFilter(Display* dpy)
        : m_dpy(dpy)
        , m_wmState(XInternAtom(dpy, "WM_STATE", False))
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & kEventTypeMask) != XCB_PROPERTY_NOTIFY)
            return false;
        auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (property->atom != m_wmState || property->state != XCB_PROPERTY_NEW_VALUE)
            return false;
        QWidget* widget = TopLevelOfXid(property->window);
        if (widget && widget->isMinimized() && IsNormalState(m_dpy, property->window, m_wmState))
            widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        return false;
    }

private:
    Display* m_dpy;
    Atom m_wmState;
};

}

void WatchWindowManagerState()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return;
    static WindowManagerStateFilter filter(x11->display());
    qApp->installNativeEventFilter(&filter);
}

}
