/*
 * Gives each measurement a folder with its settings and runtime directory, starts the program
 * there on SDL's disk driver and closes it again. A RunDir must outlive the process started in it,
 * since the settings, the log and the default sound capture all lie inside. RunToExit runs the
 * short helper programs and can report the moment one ended.
 */
#include "bench_run.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/files/settings_text.h"
#include "tests/support/process/child_process.h"

namespace vorn::bench {

namespace {

constexpr int kWaitMs = 30000;

}

RunDir::RunDir()
{
    // Qt expects a runtime directory that is open to its owner alone, hence mode 0700.
    mkdir(File("runtime").c_str(), 0700);
}

void RunDir::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream(File(name), std::ios::binary) << bytes;
}

std::unique_ptr<vorn::test::VornProcess> StartVorn(Bench& bench, const RunDir& dir, const std::string& settings,
    const std::string& output, const std::vector<std::string>& env)
{
    dir.Write("vrn.x", settings);
    vorn::test::RunOptions options;
    options.workDir = dir.Path();
    // A desktop session's own runtime folder, as Qt expects one.
    options.env = { "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (output.empty() ? OutputOf(dir) : output), "XDG_RUNTIME_DIR=" + dir.File("runtime") };
    // The preload goes in only with the run's own capture file; a caller that names an output,
    // such as kDiscardOutput, runs without it.
    if (output.empty())
        options.env.push_back(std::string("LD_PRELOAD=") + VORN_UNBUFFERED_DISK_OUTPUT);
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.outputFile = dir.File("program.log");
    auto vorn = std::make_unique<vorn::test::VornProcess>(bench.session, options);
    if (!vorn->Start() || !vorn->WaitForWindow(kWaitMs)) {
        std::fprintf(stderr, "bench: %s did not show its window\n", vorn::test::VornProcess::ProgramPath().c_str());
        return nullptr;
    }
    return vorn;
}

bool CloseVorn(vorn::test::VornProcess& vorn)
{
    return vorn.RequestClose() && vorn.WaitForExit(kWaitMs);
}

bool RunToExit(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
    std::chrono::steady_clock::time_point* exited)
{
    vorn::test::ChildProcess child;
    vorn::test::ChildProcess::Options options;
    options.env = env;
    if (!child.Start(argv, options))
        return false;
    // WNOWAIT leaves the ended child waitable, so that WaitForExit below can still collect its
    // exit status. An interrupted wait (EINTR) is simply begun again; any other error counts as
    // failure.
    if (exited) {
        siginfo_t info {};
        while (waitid(P_PID, id_t(child.Pid()), &info, WEXITED | WNOWAIT) != 0) {
            if (errno != EINTR)
                return false;
        }
        *exited = std::chrono::steady_clock::now();
    }
    return child.WaitForExit(10000) && child.ExitCode() == 0;
}

std::string SettingsFor(const std::vector<std::string>& paths, bool autoPlay)
{
    std::vector<vorn::test::SettingsEntry> entries;
    for (const std::string& path : paths)
        entries.push_back({ path, true });
    return vorn::test::SettingsText(autoPlay ? "1" : "0", "0", "0", entries);
}

}
