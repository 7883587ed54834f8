/*
 * Spawns a program and follows it through m_pid, where -1 means that there is no child to wait
 * for. Running, WaitForExit and Stop all go through Reap, which collects the exit status and then
 * forgets the pid, since the kernel may give that number to another process. FindOnPath supplies
 * the full path that Start needs, because the spawn call used here does not search PATH.
 */
#include "tests/support/process/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <thread>

#include "tests/support/process/exec_array.h"

extern char** environ;

namespace vorn::test {

namespace {

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& overrides)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string line = *entry;
        std::string key = line.substr(0, line.find('='));
        // Overridden keys are left out here, so each appears once, with its new value.
        if (!overrides.count(key))
            merged.push_back(line);
    }
    for (const auto& [key, value] : overrides)
        merged.push_back(key + "=" + value);
    return merged;
}

}

ChildProcess::~ChildProcess()
{
    Stop();
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const Options& options)
{
    std::vector<std::string> args = argv;
    std::vector<std::string> env = MergedEnvironment(options.env);
    // The arrays point into args and env, which must stay unchanged until the spawn returns.
    std::vector<char*> argp = ExecArray(args);
    std::vector<char*> envp = ExecArray(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workDir.c_str());
    if (options.passFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.passFd, 3);
    if (options.quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    int error = posix_spawn(&m_pid, args[0].c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        m_pid = -1;
        // posix_spawn returns its error instead of setting errno, so it is copied there for
        // callers.
        errno = error;
        return false;
    }
    m_exitCode = -1;
    return true;
}

bool ChildProcess::Reap(bool block)
{
    if (m_pid < 0)
        return true;
    int status = 0;
    pid_t got = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    // With WNOHANG, 0 means that the child is still running.
    if (got == 0)
        return false;
    // A child ended by SIGKILL (9) gives 137. If waitpid fails, the child counts as ended and the
    // exit code stays -1.
    if (got == m_pid)
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_pid = -1;
    return true;
}

bool ChildProcess::Running()
{
    return !Reap(false);
}

bool ChildProcess::WaitForExit(int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!Reap(false)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ChildProcess::Stop()
{
    if (m_pid < 0)
        return;
    kill(m_pid, SIGTERM);
    if (!WaitForExit(1000)) {
        kill(m_pid, SIGKILL);
        // SIGKILL cannot be caught or ignored, so this wait can block without a timeout.
        Reap(true);
    }
}

std::string FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

}
