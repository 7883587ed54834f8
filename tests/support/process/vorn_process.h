// The built program itself, started on a private X display (vorn::test::XSession) in a folder
// of the caller's choosing, as a given user, with a file size limit or under ptrace, and
// watched from outside: its own window (found by its process id, so that two copies can be
// told apart), the close that the window manager's close box sends, and what /proc says
// of the process.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/desktop/x_session.h"

namespace vorn::test {

struct RunOptions {
    // The executable; VornProcess::ProgramPath() when empty.
    std::string program;
    std::string workDir;
    // The arguments after the program's name.
    std::vector<std::string> args;
    // "NAME=value" entries put into the program's environment, e.g. its sound driver.
    std::vector<std::string> env;
    // When uid is set (not -1), the program runs as this user and group, both set.
    uid_t uid { static_cast<uid_t>(-1) };
    gid_t gid { static_cast<gid_t>(-1) };
    // The largest file it may write (RLIMIT_FSIZE).
    rlim_t fileSizeLimit { RLIM_INFINITY };
    // Where its standard output and error go; /dev/null when empty.
    std::string outputFile;
};

// A system call of a traced program, as the tracer sees it: on entry, before it runs, and
// on exit, with its result.
struct SyscallStop {
    bool entering;
    long number;
    unsigned long long args[6];  // on entry
    long long result;            // on exit: the value, or -errno
    pid_t thread;
    // Reads a NUL-terminated string from the program's memory.
    std::function<std::string(unsigned long long address)> readString;
};
// What the tracer does with the program at a stop: let it go on, kill it there and then
// (on entry, before the call runs; on exit, right after it ran), hold it stopped there
// until Release(), or (on exit) make the call fail with EIO, as a disk that cannot be read.
enum class TrapAction { Continue, Kill, Hold, FailWithIoError };
using SyscallTrap = std::function<TrapAction(const SyscallStop&)>;

class VornProcess {
public:
    // $VORN_BUILD_DIR/Vorn (the build that runs the test), else ./Vorn.
    static std::string ProgramPath();

    VornProcess(vorn::test::XSession& session, RunOptions options);
    ~VornProcess();  // ends the program if it still runs
    VornProcess(const VornProcess&) = delete;
    VornProcess& operator=(const VornProcess&) = delete;

    bool Start();
    // Starts it under ptrace, every thread of it, asking trap at each system call.
    bool StartTraced(SyscallTrap trap);
    pid_t Pid() const { return m_pid; }

    // Its main window once the X server shows it (mapped); 0 on time-out.
    unsigned long WaitForWindow(int timeoutMs);
    // The windows it shows now: its main window (0 when not shown) and its message boxes
    // (windows that stand for another, WM_TRANSIENT_FOR).
    unsigned long ShownMainWindow() const;
    std::vector<unsigned long> ShownBoxes() const;
    // WM_DELETE_WINDOW to one of its windows.
    void RequestCloseOf(unsigned long window);
    bool Signal(int sig);
    // WM_DELETE_WINDOW to its window, as a window manager's close box sends it.
    bool RequestClose();
    // Waits until it has ended; false on time-out. *exitCode is its exit status, or 128 +
    // the signal that ended it.
    bool WaitForExit(int timeoutMs, int* exitCode = nullptr);
    bool HasExited();
    void Kill();
    bool WasKilledByTrap() const;
    // Whether the trap holds the program stopped now; waits up to timeoutMs for it.
    bool WaitUntilHeld(int timeoutMs);
    void Release();

    // From /proc while it runs: resident and peak resident memory in kB, open descriptors,
    // user plus system CPU seconds. -1 when it cannot be read.
    long ResidentKb() const;
    long PeakResidentKb() const;
    int OpenDescriptors() const;
    double CpuSeconds() const;

private:
    void SayWhereItWaits() const;
    struct Tracer;
    std::vector<std::string> Environment() const;
    pid_t ForkProgram(bool traced);

    vorn::test::XSession& m_session;
    RunOptions m_options;
    pid_t m_pid { -1 };
    bool m_exited { false };
    int m_exitCode { 0 };
    unsigned long m_window { 0 };
    std::unique_ptr<Tracer> m_tracer;
};

}
