// Runs the main window on a real X display with a window manager, next to another
// program's window titled "Foreign", and writes what it finds to report.txt in the
// current directory, as key=value lines, for icon_x11_test.cpp to judge.
//   icon_x11_player icon       clicks ICON once the window is up
//   icon_x11_player minimized  starts with the minimise option set (vrn.x of the folder)
//   icon_x11_player normal     starts without it
//   icon_x11_player repeat     clicks ICON five times, restoring the window in between
//                              as a taskbar does; writes pressN_* for each press
//   icon_x11_player move       chooses Move in the system menu and moves the window
//                              right with the arrow keys, as a person does
//   icon_x11_player bounce     restores the window through the taskbar the moment ICON
//                              has sent it away, twice, then clicks ICON once more
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerDlgProbe.h"
#include "mainwnd/PlayerDlg.h"
#include "platform/start/program_start.h"

#include <QGuiApplication>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#undef None
#undef Bool
#undef Status

namespace {

std::string g_mode;

std::vector<unsigned long> WindowList(Display* dpy, const char* name)
{
    std::vector<unsigned long> windows;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, name, False), 0, 1024, False, XA_WINDOW, &type,
            &format, &count, &after, &data)
            == Success
        && data) {
        auto* ids = reinterpret_cast<unsigned long*>(data);
        windows.assign(ids, ids + count);
        XFree(data);
    }
    return windows;
}

std::string Title(Display* dpy, unsigned long window)
{
    char* name = nullptr;
    std::string title;
    if (window && XFetchName(dpy, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

bool Iconic(Display* dpy, unsigned long window)
{
    Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(dpy, window, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) == Success
        && data) {
        iconic = count >= 1 && reinterpret_cast<unsigned long*>(data)[0] == 3;  // IconicState
        XFree(data);
    }
    return iconic;
}

// The images of _NET_WM_ICON as "WxH:a,b" each, a and b the alpha at the top-left
// corner and at the centre, separated by spaces.
std::string WmIcon(Display* dpy, unsigned long window)
{
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL, &type,
            &format, &count, &after, &data) != Success || !data)
        return text;
    auto* values = reinterpret_cast<unsigned long*>(data);
    for (unsigned long at = 0; at + 2 <= count;) {
        unsigned long width = values[at], height = values[at + 1];
        if (at + 2 + width * height > count)
            break;
        const unsigned long* argb = values + at + 2;
        text += (text.empty() ? "" : " ") + std::to_string(width) + "x" + std::to_string(height) + ":"
            + std::to_string(argb[0] >> 24 & 0xFF) + "," + std::to_string(argb[height / 2 * width + width / 2] >> 24 & 0xFF);
        at += 2 + width * height;
    }
    XFree(data);
    return text;
}

// The frame the window asks for, by name: _MOTIF_WM_HINTS' decorations and functions
// ("decor: border title menu func: move close"), or "decor: all func: all" without them.
std::string FrameHints(Display* dpy, unsigned long window)
{
    constexpr unsigned long kFunctions = 1, kDecorations = 2;
    static const std::pair<unsigned long, const char*> kDecor[] = { { 0x02, "border" }, { 0x04, "resize" }, { 0x08, "title" },
        { 0x10, "menu" }, { 0x20, "min" }, { 0x40, "max" } };
    static const std::pair<unsigned long, const char*> kFunc[] = { { 0x02, "resize" }, { 0x04, "move" }, { 0x08, "min" },
        { 0x10, "max" }, { 0x20, "close" } };
    auto names = [](unsigned long bits, const auto& table) {
        std::string text;
        for (const auto& [bit, name] : table)
            if ((bits & 1) || (bits & bit))
                text += std::string(" ") + name;
        return text;
    };
    Atom motif = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text = "decor: all func: all";
    if (XGetWindowProperty(dpy, window, motif, 0, 5, False, motif, &type, &format, &count, &after, &data) == Success && data
        && count >= 3) {
        auto* hints = reinterpret_cast<unsigned long*>(data);
        text = "decor:" + ((hints[0] & kDecorations) ? names(hints[2], kDecor) : std::string(" all"));
        text += " func:" + ((hints[0] & kFunctions) ? names(hints[1], kFunc) : std::string(" all"));
    }
    if (data)
        XFree(data);
    return text;
}

// What the window manager lets be done with the window (_NET_WM_ALLOWED_ACTIONS), each
// action's name without its prefix, in the manager's order.
std::string AllowedActions(Display* dpy, unsigned long window)
{
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_ALLOWED_ACTIONS", False), 0, 64, False, XA_ATOM, &type,
            &format, &count, &after, &data) == Success && data) {
        auto* atoms = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(dpy, atoms[i]);
            std::string action = name ? name : "";
            if (name)
                XFree(name);
            const std::string prefix = "_NET_WM_ACTION_";
            if (action.rfind(prefix, 0) == 0)
                text += (text.empty() ? "" : " ") + action.substr(prefix.size());
        }
        XFree(data);
    }
    return text;
}

// The desktop as the X server and its window manager tell it, independent of the layer.
struct XView {
    std::string active;
    std::string bottom;
    std::string top;
    bool playerIconic { false };
    unsigned long player { 0 };
    std::string playerIcon;
    std::string playerFrame;
    std::string playerActions;
};

XView LookAtX()
{
    XView view;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return view;
    std::vector<unsigned long> active = WindowList(dpy, "_NET_ACTIVE_WINDOW");
    // The root keeps naming a window after it is gone or iconified, and a new window may
    // reuse its id: only a window on screen counts as active.
    XWindowAttributes attributes;
    if (!active.empty() && XGetWindowAttributes(dpy, active[0], &attributes) && attributes.map_state == IsViewable)
        view.active = Title(dpy, active[0]);
    std::vector<unsigned long> stack = WindowList(dpy, "_NET_CLIENT_LIST_STACKING");
    if (!stack.empty()) {
        view.bottom = Title(dpy, stack.front());
        view.top = Title(dpy, stack.back());
    }
    for (unsigned long window : stack)
        if (Title(dpy, window) == "Vorn") {
            view.playerIconic = Iconic(dpy, window);
            view.player = window;
            view.playerIcon = WmIcon(dpy, window);
            view.playerFrame = FrameHints(dpy, window);
            view.playerActions = AllowedActions(dpy, window);
        }
    XCloseDisplay(dpy);
    return view;
}

// What a taskbar does when its entry for the window is clicked.
void RestoreAsTaskbar(unsigned long window)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XCloseDisplay(dpy);
}

bool SentAway(const XView& x)
{
    return x.bottom == "Vorn" && x.playerIconic && x.active != "Vorn";
}

// Where the window's client area lies on the screen.
bool RootPosition(unsigned long window, int* x, int* y)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    Window child;
    bool ok = XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, x, y, &child);
    XCloseDisplay(dpy);
    return ok;
}

std::string TitleOf(HWND hWnd)
{
    if (!hWnd)
        return "(none)";
    char title[256] = {};
    ::GetWindowTextA(hWnd, title, sizeof title);
    return title;
}

class IconX11App : public CWinApp {
public:
    BOOL InitInstance() override
    {
        std::ofstream report("report.txt");
        CPlayerDlg dlg;
        m_pMainWnd = &dlg;
        vorn::testing::RunModal(dlg, [&](HWND hDlg) { Run(hDlg, report); });
        m_pMainWnd = nullptr;
        return FALSE;
    }

private:
    void Run(HWND hDlg, std::ofstream& report)
    {
        bool settled = false;
        if (g_mode == "icon") {
            vorn::testing::PumpUntil([&] { return ::GetWindow(hDlg, GW_HWNDNEXT) && ::GetForegroundWindow() == hDlg; }, 5000);
            report << "below=" << TitleOf(::GetWindow(hDlg, GW_HWNDNEXT)) << "\n";
            vorn::testing::Click(hDlg, IDC_ICON);
            settled = vorn::testing::PumpUntil([&] {
                XView x = LookAtX();
                return x.active == "Foreign" && x.bottom == "Vorn" && x.playerIconic;
            }, 5000);
        } else if (g_mode == "repeat") {
            settled = true;
            for (int press = 1; press <= 5; ++press) {
                std::string key = "press" + std::to_string(press) + "_";
                bool restored = vorn::testing::PumpUntil([&] {
                    XView x = LookAtX();
                    return x.active == "Vorn" && !x.playerIconic && !::IsIconic(hDlg);
                }, 5000);
                vorn::testing::Click(hDlg, IDC_ICON);
                bool away = vorn::testing::PumpUntil([&] { return SentAway(LookAtX()); }, 3000);
                // Stays away: no late restore from the window manager.
                vorn::testing::PumpFor(300);
                XView x = LookAtX();
                report << key << "restored=" << restored << "\n"
                       << key << "away=" << (away && SentAway(x)) << "\n"
                       << key << "iconic=" << bool(::IsIconic(hDlg)) << "\n"
                       << key << "x_iconic=" << x.playerIconic << "\n"
                       << key << "x_bottom=" << x.bottom << "\n"
                       << key << "x_active=" << x.active << "\n";
                RestoreAsTaskbar(x.player);
            }
        } else if (g_mode == "move") {
            settled = vorn::testing::PumpUntil([&] { return LookAtX().active == "Vorn"; }, 5000);
            unsigned long player = LookAtX().player;
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            RootPosition(player, &x0, &y0);
            std::vector<std::string> items = vorn::testing::UseSystemMenu(hDlg, "移動(&M)");
            vorn::testing::PumpFor(300);
            // The window manager has the keyboard now: each arrow moves the window on.
            int keys = std::system("xdotool key --delay 50 Right Right Right Right Right Down Down Return");
            bool moved = vorn::testing::PumpUntil([&] { return RootPosition(player, &x1, &y1) && x1 > x0 && y1 > y0; }, 3000);
            report << "menu_items=" << items.size() << "\n"
                   << "keys=" << (keys == 0) << "\n"
                   << "moved=" << moved << "\n";
        } else if (g_mode == "bounce") {
            settled = true;
            Display* qtDisplay = qApp->nativeInterface<QNativeInterface::QX11Application>()->display();
            for (int bounce = 1; bounce <= 2; ++bounce) {
                std::string key = "bounce" + std::to_string(bounce) + "_";
                unsigned long player = LookAtX().player;
                vorn::testing::Click(hDlg, IDC_ICON);
                // The minimise request is on the wire before the taskbar's restore.
                XFlush(qtDisplay);
                RestoreAsTaskbar(player);
                bool restored = vorn::testing::PumpUntil([&] {
                    XView x = LookAtX();
                    return x.active == "Vorn" && !x.playerIconic;
                }, 5000);
                vorn::testing::PumpFor(300);
                report << key << "restored=" << restored << "\n"
                       << key << "iconic=" << bool(::IsIconic(hDlg)) << "\n";
            }
            vorn::testing::Click(hDlg, IDC_ICON);
            bool away = vorn::testing::PumpUntil([&] { return SentAway(LookAtX()); }, 3000);
            report << "after_bounce_away=" << away << "\n";
        } else if (g_mode == "minimized") {
            settled = vorn::testing::PumpUntil([&] { return SentAway(LookAtX()); }, 5000);
            // Stays away: no late activation of the stale or of its own window.
            vorn::testing::PumpFor(300);
            settled = settled && SentAway(LookAtX());
        } else {
            settled = vorn::testing::PumpUntil([&] {
                XView x = LookAtX();
                return x.active == "Vorn" && x.top == "Vorn";
            }, 5000);
        }
        XView x = LookAtX();
        report << "settled=" << settled << "\n"
               << "iconic=" << bool(::IsIconic(hDlg)) << "\n"
               << "foreground=" << TitleOf(::GetForegroundWindow()) << "\n"
               << "x_active=" << x.active << "\n"
               << "x_bottom=" << x.bottom << "\n"
               << "x_top=" << x.top << "\n"
               << "x_iconic=" << x.playerIconic << "\n"
               << "x_icon=" << x.playerIcon << "\n"
               << "x_frame=" << x.playerFrame << "\n"
               << "x_actions=" << x.playerActions << "\n";
        report.flush();
    }
};

IconX11App theApp;

}

int main(int argc, char** argv)
{
    g_mode = argc > 1 ? argv[1] : "";
    // The mode is this player's own argument, not a file for the program.
    int programArgc = 1;
    return vorn::start::RunProgram(programArgc, argv);
}
