/*
 * Starts the program in a forked child, plain or under ptrace, and watches, signals and ends it
 * from outside. ForkProgram prepares the child for both ways of starting. In a plain run HasExited
 * reaps the child itself; in a traced run the tracer's thread does, and HasExited copies the
 * result from the Tracer under its lock. Either way the outcome is kept in m_exited and
 * m_exitCode, which the other methods consult before they use the pid.
 */
#include "tests/support/process/vorn_process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "tests/support/process/exec_array.h"
#include "tests/support/process/other_user.h"
#include "tests/support/process/proc_readings.h"
#include "tests/support/process/program_tracer.h"

namespace vorn::test {

namespace {

using Clock = std::chrono::steady_clock;

// This process's environment with the given "NAME=value" entries in place of their
// names' own.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& entries)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        // The name keeps its '=', so a given "PATH=/x" replaces "PATH=/bin" but leaves "PATHEXT=y"
        // alone.
        std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : entries)
            replaced = replaced || given.compare(0, name.size(), name) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), entries.begin(), entries.end());
    return env;
}

}

std::string VornProcess::ProgramPath()
{
    // A variable that is set but empty counts as unset.
    const char* build = std::getenv("VORN_BUILD_DIR");
    return std::string(build && *build ? build : ".") + "/Vorn";
}

VornProcess::VornProcess(vorn::test::XSession& session, RunOptions options)
    : m_session(session), m_options(std::move(options))
{
}

VornProcess::~VornProcess()
{
    // The order matters: a tracer thread still waiting in a hold would never collect the program's
    // end, so the hold is lifted first, then the program is killed, and the thread is joined last.
    Release();
    if (m_pid > 0 && !HasExited()) {
        Kill();
        WaitForExit(10000);
    }
    if (m_tracer && m_tracer->thread.joinable())
        m_tracer->thread.join();
}

std::vector<std::string> VornProcess::Environment() const
{
    std::vector<std::string> entries = { "DISPLAY=" + m_session.Display(), "QT_QPA_PLATFORM=xcb" };
    entries.insert(entries.end(), m_options.env.begin(), m_options.env.end());
    return EnvironmentWith(entries);
}

pid_t VornProcess::ForkProgram(bool traced)
{
    // These strings and arrays are built before the fork: in the child only the forking thread
    // lives on, and a heap lock held by another thread at that moment would stay locked.
    std::string program = m_options.program.empty() ? ProgramPath() : m_options.program;
    std::vector<std::string> env = Environment();
    std::vector<char*> envp = vorn::test::ExecArray(env);
    std::vector<std::string> args = { program };
    args.insert(args.end(), m_options.args.begin(), m_options.args.end());
    std::vector<char*> argv = vorn::test::ExecArray(args);
    std::string output = m_options.outputFile.empty() ? "/dev/null" : m_options.outputFile;
    rlimit limit { m_options.fileSizeLimit, m_options.fileSizeLimit };

    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // As a desktop starts it: default signal handling, nothing blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // execve resets handlers but keeps ignored signals ignored, so these two are set back by hand
    // in case the test ignores them.
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    // Opened before the change of folder and user, so a relative path counts from the test's own
    // folder and the test's rights apply.
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (chdir(m_options.workDir.c_str()) != 0)
        _exit(126);
    // Soft and hard limit get the same value, and this comes before the change of user.
    if (m_options.fileSizeLimit != RLIM_INFINITY)
        setrlimit(RLIMIT_FSIZE, &limit);
    if (m_options.uid != uid_t(-1) && !BecomeUser(m_options.uid, m_options.gid)) {
        // Standard error already points at the output file, so the message lands there.
        dprintf(STDERR_FILENO, "the test could not become uid %u\n", unsigned(m_options.uid));
        _exit(126);
    }
    if (traced) {
        // Tracer::Run waits for process group pid, so the group must exist before the stop below,
        // which lets the tracer set its options ahead of execve.
        setpgid(0, 0);
        ptrace(PTRACE_TRACEME, 0, 0, 0);
        raise(SIGSTOP);
    }
    execve(program.c_str(), argv.data(), envp.data());
    // Reached only when execve failed; 127 is also what a shell reports for a command it cannot
    // find.
    _exit(127);
}

bool VornProcess::Start()
{
    m_pid = ForkProgram(false);
    return m_pid > 0;
}

bool VornProcess::StartTraced(SyscallTrap trap)
{
    m_tracer = std::make_unique<Tracer>();
    std::promise<pid_t> started;
    std::future<pid_t> pid = started.get_future();
    // The fork happens on the new thread because the child's PTRACE_TRACEME makes the thread that
    // forked it the tracer.
    m_tracer->thread = std::thread([this, &started, trap = std::move(trap)] {
        pid_t child = ForkProgram(true);
        started.set_value(child);
        if (child > 0)
            m_tracer->Run(child, trap);
        else
            m_tracer->Finish(-1);
    });
    // Blocks until the tracer thread has forked, so m_pid is known before the caller goes on.
    m_pid = pid.get();
    return m_pid > 0;
}

unsigned long VornProcess::WaitForWindow(int timeoutMs)
{
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    unsigned long found = 0;
    while (!found && Clock::now() < until && !HasExited()) {
        found = ShownMainWindow();
        if (!found)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Kept for RequestClose; after a time-out it is 0, and RequestClose then answers false.
    m_window = found;
    return found;
}

unsigned long VornProcess::ShownMainWindow() const
{
    std::vector<unsigned long> shown = m_session.ShownWindowsOf(m_pid, false);
    return shown.empty() ? 0 : shown.front();
}

std::vector<unsigned long> VornProcess::ShownBoxes() const
{
    return m_session.ShownWindowsOf(m_pid, true);
}

void VornProcess::RequestCloseOf(unsigned long window)
{
    m_session.RequestClose(window);
}

bool VornProcess::Signal(int sig)
{
    // Once m_exited is set the pid has been reaped and may belong to another process, so no signal
    // goes to it.
    return m_pid > 0 && !m_exited && kill(m_pid, sig) == 0;
}

bool VornProcess::RequestClose()
{
    if (!m_window)
        return false;
    m_session.RequestClose(m_window);
    return true;
}

bool VornProcess::HasExited()
{
    // A program that was never started, or whose fork failed, counts as ended, so waits return at
    // once.
    if (m_exited || m_pid <= 0)
        return true;
    if (m_tracer) {
        std::lock_guard guard(m_tracer->lock);
        if (m_tracer->done) {
            m_exited = true;
            m_exitCode = m_tracer->exitCode;
        }
        return m_exited;
    }
    int status = 0;
    // With WNOHANG this gives 0 while the program runs. The status can be collected only once,
    // hence the copy in m_exitCode.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_exited = true;
        m_exitCode = ExitCodeOf(status);
    }
    return m_exited;
}

bool VornProcess::WaitForExit(int timeoutMs, int* exitCode)
{
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // HasExited is asked before the clock, so even a time-out of 0 notices a program that has
    // already ended.
    while (!HasExited() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // After a time-out *exitCode keeps the caller's value.
    if (exitCode && m_exited)
        *exitCode = m_exitCode;
    // Waits under a second are taken as mere probes and report nothing.
    if (!m_exited && timeoutMs >= 1000)
        SayWhereItWaits();
    return m_exited;
}

// A program that did not end in a real wait: its threads' stacks go to the failure's log
// (gdb, where installed and allowed to attach; a traced program has its tracer already).
void VornProcess::SayWhereItWaits() const
{
    if (m_tracer || m_pid <= 0 || vorn::test::FindOnPath("gdb").empty())
        return;
    std::fprintf(stderr, "The program (pid %d) has not ended; its threads:\n", int(m_pid));
    std::string command = "gdb -p " + std::to_string(m_pid) + " -batch -ex 'thread apply all bt' </dev/null 2>/dev/null >&2";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "(gdb could not attach)\n");
}

void VornProcess::Kill()
{
    // Does not wait: m_exited changes only when HasExited next collects the end.
    if (m_pid > 0 && !m_exited)
        kill(m_pid, SIGKILL);
}

bool VornProcess::WasKilledByTrap() const
{
    return m_tracer && m_tracer->killedByTrap;
}

bool VornProcess::WaitUntilHeld(int timeoutMs)
{
    if (!m_tracer)
        return false;
    std::unique_lock guard(m_tracer->lock);
    // The predicate is checked before sleeping, so a hold that began before this call is seen too.
    return m_tracer->heldChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_tracer->held; });
}

void VornProcess::Release()
{
    if (!m_tracer)
        return;
    std::lock_guard guard(m_tracer->lock);
    // A release is not remembered: given before a hold begins, it has no effect on that hold, as
    // HoldUntilReleased sets held anew.
    m_tracer->held = false;
    m_tracer->heldChanged.notify_all();
}

long VornProcess::ResidentKb() const
{
    return ProcStatusKb(m_pid, "VmRSS");
}

long VornProcess::PeakResidentKb() const
{
    return ProcStatusKb(m_pid, "VmHWM");
}

int VornProcess::OpenDescriptors() const
{
    return ProcOpenDescriptors(m_pid);
}

double VornProcess::CpuSeconds() const
{
    return ProcCpuSeconds(m_pid);
}

}
