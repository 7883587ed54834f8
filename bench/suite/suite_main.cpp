// Vorn's benchmarks, measured on the built program itself: the real window under a
// private Xvfb with openbox, its sound through SDL2's disk driver. Prints one table, each
// figure the median of several runs with their min and max. Usage:
//     bench_suite [runs [measure...]]
// with 5 runs by default and every measure (gap, latency, startup, peers, resources,
// length, desktop, bus)
// unless some are named; scripts/bench.sh builds it in Release and runs it.
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "measures.h"

namespace {

std::string CpuModel()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    }
    return "unknown CPU";
}

}

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("VORN_BUILD_DIR", VORN_BUILD_DIR_DEFAULT, 0);
    if (!vorn::test::XSession::Installed()) {
        std::fprintf(stderr, "bench_suite: needs Xvfb and openbox\n");
        return 2;
    }
    vorn::test::XSession session;
    if (!session.Ok()) {
        std::fprintf(stderr, "bench_suite: %s\n", session.Error().c_str());
        return 2;
    }
    vorn::bench::Bench bench { session, runs };
    const std::vector<std::pair<std::string, std::vector<vorn::bench::Figure> (*)(vorn::bench::Bench&)>> measures = {
        { "gap", vorn::bench::MeasureGap }, { "latency", vorn::bench::MeasureLatency }, { "startup", vorn::bench::MeasureStartup },
        { "peers", vorn::bench::MeasureStartupBesidePeers },
        { "resources", vorn::bench::MeasureIdleAndPlaying }, { "length", vorn::bench::MeasureFileLength },
        { "desktop", vorn::bench::MeasureNextOverBus }, { "bus", vorn::bench::MeasureStartupWithBus } };
    std::set<std::string> chosen(argv + std::min(argc, 2), argv + argc);
    std::vector<vorn::bench::Figure> table;
    for (const auto& [name, measure] : measures) {
        if (!chosen.empty() && !chosen.count(name))
            continue;
        std::vector<vorn::bench::Figure> rows = measure(bench);
        table.insert(table.end(), rows.begin(), rows.end());
    }

    utsname machine {};
    uname(&machine);
    std::printf("Vorn %s on %s, %ld cores, Linux %s; %d runs a figure\n\n", vorn::test::VornProcess::ProgramPath().c_str(),
        CpuModel().c_str(), sysconf(_SC_NPROCESSORS_ONLN), machine.release, runs);
    vorn::bench::PrintTable(table);
    return 0;
}
