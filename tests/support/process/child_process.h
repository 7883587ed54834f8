// A program started by a test or a benchmark, ended by its own id when the object goes.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace vorn::test {

class ChildProcess {
public:
    struct Options {
        std::string workDir;                        // empty: this process's own
        std::map<std::string, std::string> env;     // set on top of this process's environment
        int passFd { -1 };                          // handed to the child as its fd 3
        bool quiet { true };                        // stdout and stderr to /dev/null
    };

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // False (with errno set by the spawn) when the program could not be started.
    bool Start(const std::vector<std::string>& argv, const Options& options);
    // Waits up to timeoutMs for the child to end; false if it is still running.
    bool WaitForExit(int timeoutMs);
    bool Running();
    // The exit status once ended: the code, or 128 + the signal that ended it.
    int ExitCode() const { return m_exitCode; }
    // SIGTERM, then SIGKILL if it does not end within a second.
    void Stop();
    pid_t Pid() const { return m_pid; }

private:
    bool Reap(bool block);

    pid_t m_pid { -1 };
    int m_exitCode { -1 };
};

// The full path of a program on PATH, or empty.
std::string FindOnPath(const std::string& program);

}
