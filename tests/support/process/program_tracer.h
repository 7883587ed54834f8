// The tracer behind VornProcess::StartTraced: it forks the program under ptrace, follows
// every thread of it and asks the trap at each system call. Every ptrace request comes
// from the thread that forked the program, so the tracer runs on a thread of its own.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/process/vorn_process.h"

namespace vorn::test {

// A wait status as an exit code: the code, or 128 + the signal that ended the process.
int ExitCodeOf(int waitStatus);

struct VornProcess::Tracer {
    std::thread thread;
    std::mutex lock;
    std::condition_variable ended;
    bool done { false };
    int exitCode { 0 };
    std::atomic<bool> killedByTrap { false };
    bool held { false };
    std::condition_variable heldChanged;

    // Follows the forked program until it has ended.
    void Run(pid_t pid, const SyscallTrap& trap);
    void Finish(int code);

private:
    void HoldUntilReleased();
    static void FailCall(pid_t thread, int err);
    static TrapAction Ask(pid_t pid, pid_t thread, const SyscallTrap& trap);
    static std::string ReadString(pid_t pid, unsigned long long address);
};

}
