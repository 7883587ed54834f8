// Start-up beside a peer, in one interleaved run: each round starts Vorn, then xmessage
// (the smallest X program that maps a window), then, where VORN_BENCH_BESIDE names
// another build's program, that one, so that a loaded machine weighs on all alike.
#include <algorithm>
#include <cstdlib>
#include <thread>

#include "tests/support/process/child_process.h"
#include "measures.h"
#include "window_map.h"

namespace vorn::bench {

namespace {

constexpr int kWaitMs = 30000;
// Pause between finding the window and reading the resident memory, so that start-up work can
// settle first.
constexpr int kSettleMs = 300;

// For Vorn and the program beside it the two lists grow together, one entry each per start; for
// xmessage only the times are filled.
struct Starts {
    std::vector<double> ms;
    std::vector<double> residentMb;  // half a second after the map, nothing played
};

// Starts the given program once with an empty queue and auto-play off, and adds its time to the
// mapped window and its resident memory to starts. A start that fails, or whose window is not seen
// to map, adds nothing.
void StartVornOnce(Bench& bench, Display* dpy, const std::string& program, Starts& starts)
{
    RunDir dir;
    dir.Write("vrn.x", SettingsFor({}, false));
    vorn::test::RunOptions options;
    options.program = program;
    options.workDir = dir.Path();
    options.env = { "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + OutputOf(dir), "XDG_RUNTIME_DIR=" + dir.File("runtime") };
    vorn::test::VornProcess vorn(bench.session, options);
    // Read before Start, so that creating the process counts as part of the start-up.
    Clock::time_point started = Clock::now();
    if (!vorn.Start())
        return;
    double ms = MsUntilMapped(dpy, vorn.Pid(), started);
    vorn.WaitForWindow(kWaitMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
    if (ms >= 0) {
        starts.ms.push_back(ms);
        starts.residentMb.push_back(double(vorn.ResidentKb()) / 1024.0);
    }
    CloseVorn(vorn);
}

void StartXmessageOnce(Bench& bench, Display* dpy, Starts& starts)
{
    vorn::test::ChildProcess xmessage;
    vorn::test::ChildProcess::Options options;
    options.env = { { "DISPLAY", bench.session.Display() } };
    Clock::time_point started = Clock::now();
    if (!xmessage.Start({ vorn::test::FindOnPath("xmessage"), "Vorn" }, options))
        return;
    double ms = MsUntilMapped(dpy, xmessage.Pid(), started, "xmessage");
    if (ms >= 0)
        starts.ms.push_back(ms);
    // xmessage stays open until it is answered, so it has to be stopped here.
    xmessage.Stop();
}

}

std::vector<Figure> MeasureStartupBesidePeers(Bench& bench)
{
    // Unset and empty mean the same: no third program takes part in the rounds.
    const char* beside = std::getenv("VORN_BENCH_BESIDE");
    const std::string other = beside ? beside : "";
    // The limit depends on xmessage's median, known only after the rounds; until then the check
    // accepts any value.
    Figure vornMs = MakeFigure("start-up beside xmessage: Vorn", "exec to the main window mapped, in rounds with the peers below; the first round left out", "ms",
        "at most 1.3 x xmessage", [](double) { return true; });
    Figure xmessageMs = MakeFigure("start-up beside xmessage: xmessage", "xmessage Vorn, the same rounds", "ms", "the reference", [](double) { return true; });
    Figure ratio = MakeFigure("start-up beside xmessage: Vorn / xmessage", "the median of each round's ratio", "x", "at most 1.3", [](double r) { return r <= 1.3; }, 2);
    Figure vornMb = MakeFigure("memory after start-up, nothing played", "resident memory 0.3 s after the window mapped", "MB", "the sound side not loaded", [](double) { return true; }, 2);
    Figure otherMs = MakeFigure("start-up beside xmessage: " + other, "VORN_BENCH_BESIDE, the same rounds", "ms", "the reference build", [](double) { return true; });
    Figure otherMb = MakeFigure("memory after start-up, nothing played: " + other, "the same", "MB", "the reference build", [](double) { return true; }, 2);
    Display* dpy = XOpenDisplay(bench.session.Display().c_str());
    if (!dpy) {
        vornMs.note = "cannot open the display";
        return { vornMs };
    }
    // The root window reports the mapping of its children only to clients that asked for it. XSync
    // makes sure the server has taken the request before the first program starts; otherwise an
    // early map could go unseen.
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
    Starts ours, peer, theirs, warmUp;
    // Five runs make 11 rounds, of which 10 count.
    for (int round = 0; round < 2 * bench.runs + 1; round++) {
        // The first round, on a cold file cache, is left out.
        StartVornOnce(bench, dpy, vorn::test::VornProcess::ProgramPath(), round == 0 ? warmUp : ours);
        StartXmessageOnce(bench, dpy, round == 0 ? warmUp : peer);
        if (!other.empty())
            StartVornOnce(bench, dpy, other, round == 0 ? warmUp : theirs);
    }
    XCloseDisplay(dpy);
    vornMs.values = ours.ms;
    xmessageMs.values = peer.ms;
    vornMb.values = ours.residentMb;
    // Each start is divided by its neighbour in the same position, so that a load on the machine
    // weighs on both sides of the ratio: 130 ms beside 100 ms gives 1.3, which still meets the
    // aim.
    for (size_t i = 0; i < std::min(ours.ms.size(), peer.ms.size()); i++)
        ratio.values.push_back(ours.ms[i] / peer.ms[i]);
    // With no xmessage times there is no reference, so the ratio is not returned and Vorn's time
    // keeps the check that accepts any value.
    if (peer.ms.empty()) {
        xmessageMs.note = "xmessage showed no window (x11-utils)";
        return { vornMs, xmessageMs, vornMb };
    }
    const double peerMs = Median(peer.ms);
    // The median is captured by value because the check is called after this function has
    // returned. A median of 100 ms sets the limit at 130 ms.
    vornMs.meets = [peerMs](double ms) { return ms <= 1.3 * peerMs; };
    if (other.empty())
        return { vornMs, xmessageMs, ratio, vornMb };
    otherMs.values = theirs.ms;
    otherMb.values = theirs.residentMb;
    return { vornMs, xmessageMs, ratio, vornMb, otherMs, otherMb };
}

}
