// The CPU that the running main window takes with nothing playing, read from the
// process's own CPU clock: once with a title swinging in the banner, once with
// the banner plain. Prints one line for each; the optional argument is the seconds per
// run (10 by default). Then the cost of one WM_TIMER's handling as the idle window meets
// it, 100 ms after the last, its caches cooled by whatever else ran meanwhile: the
// thread's own CPU time around each, median and range; and of the parts of a plain tick.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "banner_host.h"
#include "driver.h"

namespace {

// User plus system time of this process, in seconds, to the nanosecond: /proc/self/stat
// counts in clock ticks of 10 ms, a twentieth of what the idle window takes in 10 s.
double ProcessCpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double WallSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void Measure(const char* pszLabel, const char* pszTitle, int nSeconds)
{
    vorn::bench::RunPlayerDlg(pszTitle, [&](CPlayerDlg& dlg, HWND) {
        int nTick = dlg.m_nTick;
        double cpu = ProcessCpuSeconds(), wall = WallSeconds();
        vorn::testing::PumpFor(nSeconds * 1000);
        cpu = ProcessCpuSeconds() - cpu;
        wall = WallSeconds() - wall;
        std::printf("%s: %.3f %% of one core (%.1f ms CPU in %.1f s, %d ticks)\n", pszLabel,
            100.0 * cpu / wall, 1000.0 * cpu, wall, dlg.m_nTick - nTick);
    });
}

double ThreadCpuMicroseconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// Runs step every 100 ms on the open window, its own timer stopped, and prints the
// thread's CPU time that each step took.
void MeasureColdStep(const char* pszLabel, const char* pszTitle, int nSeconds,
    const std::function<void(CPlayerDlg&, HWND)>& step)
{
    vorn::bench::RunPlayerDlg(pszTitle, [&](CPlayerDlg& dlg, HWND hDlg) {
        ::KillTimer(hDlg, 1);
        std::vector<double> costs;
        for (int i = 0; i < nSeconds * 10; ++i) {
            vorn::testing::PumpFor(100);
            double before = ThreadCpuMicroseconds();
            step(dlg, hDlg);
            costs.push_back(ThreadCpuMicroseconds() - before);
        }
        std::sort(costs.begin(), costs.end());
        std::printf("%s: median %.1f us a tick (min %.1f, max %.1f, %zu ticks)\n", pszLabel, costs[costs.size() / 2], costs.front(),
            costs.back(), costs.size());
    });
}

}

int main(int argc, char** argv)
{
    int nSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    return vorn::bench::RunAsApplication(argc, argv, [nSeconds] {
        Measure("idle, banner swinging \"a.wav\"", "a.wav", nSeconds);
        Measure("idle, banner plain", "", nSeconds);
        auto tick = [](CPlayerDlg&, HWND hDlg) { ::SendMessage(hDlg, WM_TIMER, 1, 0); };
        MeasureColdStep("one tick 100 ms apart, swinging", "a.wav", nSeconds, tick);
        MeasureColdStep("one tick 100 ms apart, plain", "", nSeconds, tick);
        // Where a plain tick's time goes: the frame, the frame handed to the banner again,
        // and a message that no handler takes.
        MeasureColdStep("of a plain tick, the frame alone", "", nSeconds, [](CPlayerDlg& dlg, HWND) { dlg.DrawBannerFrame(); });
        MeasureColdStep("of a plain tick, the frame handed over", "", nSeconds,
            [](CPlayerDlg& dlg, HWND) { dlg.m_banner.SetBitmap(dlg.m_bmpBanner); });
        MeasureColdStep("of a plain tick, a message no handler takes", "", nSeconds,
            [](CPlayerDlg&, HWND hDlg) { ::SendMessage(hDlg, WM_NULL, 0, 0); });
        MeasureColdStep("of a plain tick, nothing (the measuring itself)", "", nSeconds, [](CPlayerDlg&, HWND) { });
        std::fflush(stdout);
    });
}
