#include <chrono>
#include <thread>

#include "measures.h"
#include "output_timeline.h"
#include "tests/support/desktop/session_bus.h"
#include "window_map.h"

namespace vorn::bench {

namespace {

constexpr int kWaitMs = 30000;
constexpr int kMaxEntries = 200;
constexpr int kSettleMs = 500;

// Starts the program 2 * runs + 1 times on settings, with env on top of the usual:
// each start is short, and the first ones warm the file cache. The very first, on a cold
// cache, is left out. With memory given, it also takes the peak resident memory once the
// window has been up for a moment.
void MeasureStarts(Bench& bench, Display* dpy, const std::string& settings, Figure& figure,
    const std::vector<std::string>& env = {}, Figure* memory = nullptr)
{
    for (int run = 0; run < 2 * bench.runs + 1; run++) {
        RunDir dir;
        dir.Write("vrn.x", settings);
        vorn::test::RunOptions options;
        options.workDir = dir.Path();
        options.env = { "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + OutputOf(dir), "XDG_RUNTIME_DIR=" + dir.File("runtime") };
        options.env.insert(options.env.end(), env.begin(), env.end());
        vorn::test::VornProcess vorn(bench.session, options);
        Clock::time_point started = Clock::now();
        if (!vorn.Start())
            break;
        double ms = MsUntilMapped(dpy, vorn.Pid(), started);
        if (run > 0 && ms >= 0)
            figure.values.push_back(ms);
        vorn.WaitForWindow(kWaitMs);
        if (memory && run > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
            long kb = vorn.PeakResidentKb();
            if (kb > 0)
                memory->values.push_back(double(kb) / 1024.0);
        }
        CloseVorn(vorn);
    }
}

// A full playlist in reverse order of names, so that the start sorts it and restores 200
// marks.
std::string FullPlaylist()
{
    std::vector<std::string> paths;
    for (int i = kMaxEntries; i > 0; i--)
        paths.push_back("/music/track " + std::to_string(1000 + i) + ".wav");
    return SettingsFor(paths, false);
}

}

std::vector<Figure> MeasureStartup(Bench& bench)
{
    Figure empty = MakeFigure("start-up to a shown window", "exec to the main window mapped (MapNotify on the root); the first start, on a cold file cache, left out", "ms",
        "under 100 ms", [](double m) { return m < 100; });
    Figure full = MakeFigure("start-up with 200 entries, all marked", "the same, with a full playlist to sort and restore", "ms",
        "under 100 ms", [](double m) { return m < 100; });
    Display* dpy = XOpenDisplay(bench.session.Display().c_str());
    if (!dpy) {
        empty.note = full.note = "cannot open the display";
        return { empty, full };
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
    MeasureStarts(bench, dpy, SettingsFor({}, false), empty);
    MeasureStarts(bench, dpy, FullPlaylist(), full);
    XCloseDisplay(dpy);
    return { empty, full };
}

std::vector<Figure> MeasureStartupWithBus(Bench& bench)
{
    // Without a bus is the reference; with one, the aim is no measurable cost over it.
    auto reference = [](double) { return true; };
    Figure off = MakeFigure("start-up, no session bus", "exec to the main window mapped, as above, with no bus to be found", "ms",
        "the reference for the next row", reference);
    Figure on = MakeFigure("start-up, player controls on a bus", "the same, owning its MPRIS name on a private session bus", "ms",
        "within 10 % of no bus", reference);
    Figure offMemory = MakeFigure("memory after start-up, no session bus", "peak resident memory half a second after the window mapped", "MB",
        "the reference for the next row", reference, 2);
    Figure onMemory = MakeFigure("memory after start-up, player controls on a bus", "the same, on a private session bus", "MB",
        "within 1 MB of no bus", reference, 2);
    Display* dpy = XOpenDisplay(bench.session.Display().c_str());
    if (!dpy || !vorn::test::SessionBus::Installed()) {
        off.note = on.note = offMemory.note = onMemory.note = dpy ? "dbus-daemon is not installed" : "cannot open the display";
        if (dpy)
            XCloseDisplay(dpy);
        return { off, on, offMemory, onMemory };
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
    vorn::test::SessionBus bus;
    RunDir nowhere;
    MeasureStarts(bench, dpy, SettingsFor({}, false), off, { "DBUS_SESSION_BUS_ADDRESS=unix:path=" + nowhere.File("no-bus") }, &offMemory);
    MeasureStarts(bench, dpy, SettingsFor({}, false), on, { "DBUS_SESSION_BUS_ADDRESS=" + bus.Address() }, &onMemory);
    XCloseDisplay(dpy);
    const double offMs = Median(off.values), offMb = Median(offMemory.values);
    on.meets = [offMs](double m) { return m <= 1.1 * offMs; };
    onMemory.meets = [offMb](double m) { return m <= offMb + 1.0; };
    return { off, on, offMemory, onMemory };
}

}
