#include "qt_frame_hints.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include "windows.h"

#undef None
#undef Status
#undef Bool

namespace vorn::qt {
namespace {

// The Motif window manager hints' bits, as window managers read _MOTIF_WM_HINTS.
enum : unsigned long {
    kHintsFunctions = 1,
    kHintsDecorations = 2,
    kFuncResize = 0x02,
    kFuncMove = 0x04,
    kFuncMinimize = 0x08,
    kFuncMaximize = 0x10,
    kFuncClose = 0x20,
    kDecorBorder = 0x02,
    kDecorResizeH = 0x04,
    kDecorTitle = 0x08,
    kDecorMenu = 0x10,
    kDecorMinimize = 0x20,
    kDecorMaximize = 0x40,
};

struct MotifHints {
    unsigned long flags { kHintsFunctions | kHintsDecorations };
    unsigned long functions { 0 };
    unsigned long decorations { 0 };
    unsigned long inputMode { 0 };
    unsigned long status { 0 };
};

MotifHints HintsOf(unsigned long style)
{
    MotifHints hints;
    auto offer = [&](unsigned long wanted, unsigned long functions, unsigned long decorations) {
        if ((style & wanted) == wanted) {
            hints.functions |= functions;
            hints.decorations |= decorations;
        }
    };
    // A window without a minimise box can still be minimised by the program itself, which
    // managers that heed the functions (IceWM) refuse without the function: only the box
    // goes, as decorations.
    offer(WS_CAPTION, kFuncMove | kFuncMinimize, kDecorTitle | kDecorBorder);
    offer(WS_SYSMENU, kFuncClose, kDecorMenu);
    offer(WS_MINIMIZEBOX, kFuncMinimize, kDecorMinimize);
    offer(WS_MAXIMIZEBOX, kFuncMaximize, kDecorMaximize);
    offer(WS_THICKFRAME, kFuncResize, kDecorResizeH);
    return hints;
}

}

void TellFrameStyles(QWidget* topLevel, unsigned long style)
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* dpy = x11 ? x11->display() : nullptr;
    if (!dpy || topLevel->property("vornFrameTold").toBool())
        return;
    topLevel->setProperty("vornFrameTold", true);
    MotifHints hints = HintsOf(style);
    Atom motif = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
    // winId() makes the native window, unmapped, so that the first map already has them.
    XChangeProperty(dpy, Window(topLevel->winId()), motif, motif, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&hints), 5);
    XFlush(dpy);
}

}
