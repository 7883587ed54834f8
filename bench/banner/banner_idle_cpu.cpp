// The CPU that the running main window takes with nothing playing, read from the
// process's own /proc/self/stat: once with a title swinging in the banner, once with
// the banner plain. Prints one line for each; the optional argument is the seconds per
// run (10 by default).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "banner_host.h"
#include "driver.h"

namespace {

// User plus system time of this process, in seconds.
double ProcessCpuSeconds()
{
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields after it are space-separated.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double WallSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void Measure(const char* pszLabel, const char* pszTitle, int nSeconds)
{
    benchbanner::RunPlayerDlg(pszTitle, [&](CPlayerDlg& dlg, HWND) {
        int nTick = dlg.m_nTick;
        double cpu = ProcessCpuSeconds(), wall = WallSeconds();
        vt::PumpFor(nSeconds * 1000);
        cpu = ProcessCpuSeconds() - cpu;
        wall = WallSeconds() - wall;
        std::printf("%-32s %6.2f %% of one core  (%.2f s CPU in %.1f s, %d ticks)\n", pszLabel,
            100.0 * cpu / wall, cpu, wall, dlg.m_nTick - nTick);
    });
}

}

int main(int argc, char** argv)
{
    int nSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    return benchbanner::RunAsApplication(argc, argv, [nSeconds] {
        Measure("idle, banner swinging \"a.wav\"", "a.wav", nSeconds);
        Measure("idle, banner plain", "", nSeconds);
        std::fflush(stdout);
    });
}
