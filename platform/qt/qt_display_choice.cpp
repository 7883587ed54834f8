#include "qt_display_choice.h"

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vorn::qt {

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool UsesX11()
{
    std::string platform = Env("QT_QPA_PLATFORM");
    return platform.empty() || platform.rfind("xcb", 0) == 0;
}

bool X11DisplayOpens()
{
    if (Env("DISPLAY").empty())
        return false;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    XCloseDisplay(dpy);
    return true;
}

// The compositor's socket, as Wayland clients find it: a name in the runtime folder, or a
// path of its own.
bool WaylandSocketExists()
{
    std::string name = Env("WAYLAND_DISPLAY");
    if (name.empty())
        return false;
    std::string path = name[0] == '/' ? name : Env("XDG_RUNTIME_DIR") + "/" + name;
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}

bool ChooseDisplay(const char* argv0)
{
    if (!UsesX11() || X11DisplayOpens())
        return true;
    // Set to xcb by hand, X11 is what was asked for.
    if (Env("QT_QPA_PLATFORM").empty() && WaylandSocketExists()) {
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        return true;
    }
    std::string display = Env("DISPLAY");
    std::fprintf(stderr, "Vorn: cannot open the display%s; run it on a desktop (X11 or Wayland), or without one as: xvfb-run %s\n",
        display.empty() ? " (neither DISPLAY nor WAYLAND_DISPLAY names one)" : (" \"" + display + "\"").c_str(), argv0);
    return false;
}

}
