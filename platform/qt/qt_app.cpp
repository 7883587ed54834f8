#include "qt_app.h"

#include <QApplication>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "afxwin.h"
#include "qt_desktop_services.h"
#include "qt_fonts.h"

namespace qtui {
namespace {

bool UsesX11()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return !platform || !*platform || std::string(platform).rfind("xcb", 0) == 0;
}

bool X11DisplayOpens()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    XCloseDisplay(dpy);
    return true;
}

}

void InitApplication()
{
    QApplication::setQuitOnLastWindowClosed(false);
    qtfonts::InstallSubstitutions();
    InitDispatcher();
}

int RunApplication(int argc, char** argv)
{
    // A write past the file size limit then fails with EFBIG, which CFile reports to its
    // caller, instead of ending the program in the middle of its save.
    std::signal(SIGXFSZ, SIG_IGN);
    if (UsesX11() && !X11DisplayOpens()) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "Vorn: cannot open the display%s%s%s; run it on a desktop, or without one as: xvfb-run %s\n",
            display ? " \"" : " (DISPLAY is not set)", display ? display : "", display ? "\"" : "", argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    InitApplication();
    if (!StartDesktopServices(argc, argv))
        return 0;
    return AfxWinMain();
}

}
