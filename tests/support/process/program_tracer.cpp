/*
 * Drives a forked program from one system call to the next with ptrace and hands the entries and
 * exits to a trap, whose answer decides how the thread goes on. Run is the loop: it collects a
 * stop, lets Ask describe it to the trap, acts on the answer and resumes that thread. The lock
 * guards done, exitCode and held, through which the tests' side learns of the end and lets go of a
 * hold.
 */
#include "tests/support/process/program_tracer.h"

#include <signal.h>

#include <cerrno>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>

namespace vorn::test {

int ExitCodeOf(int waitStatus)
{
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

void VornProcess::Tracer::Run(pid_t pid, const SyscallTrap& trap)
{
    int status = 0;
    waitpid(pid, &status, __WALL);  // the SIGSTOP it raised before exec
    ptrace(PTRACE_SETOPTIONS, pid, 0,
        PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    ptrace(PTRACE_SYSCALL, pid, 0, 0);
    for (;;) {
        // The program leads a process group of its own: this waits for its threads only,
        // never for another child of the caller.
        pid_t thread = waitpid(-pid, &status, __WALL);
        if (thread < 0)
            break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (thread == pid) {
                Finish(ExitCodeOf(status));
                return;
            }
            // Another thread of the program ended; only the end of pid itself gives the exit code.
            continue;
        }
        if (!WIFSTOPPED(status))
            continue;
        int signal = WSTOPSIG(status);
        // Zero resumes the thread without a signal. The SIGTRAP of clone and exec events and the
        // SIGSTOP a new thread starts with come from tracing, so they are not passed on.
        int deliver = 0;
        // PTRACE_O_TRACESYSGOOD sets bit 7 at system call stops, so SIGTRAP (5) arrives as 133 and
        // differs from a plain trap.
        if (signal == (SIGTRAP | 0x80)) {
            TrapAction action = Ask(pid, thread, trap);
            if (action == TrapAction::Hold)
                HoldUntilReleased();
            // The exchange lets only the first Kill answer send the signal; the end itself still
            // arrives through waitpid above.
            if (action == TrapAction::Kill && !killedByTrap.exchange(true))
                kill(pid, SIGKILL);
            if (action == TrapAction::FailWithIoError)
                FailCall(thread, EIO);
        } else if (signal != SIGTRAP && signal != SIGSTOP) {
            deliver = signal;  // the program's own signals go on to it
        }
        ptrace(PTRACE_SYSCALL, thread, 0, deliver);
    }
    // Reached when waitpid fails before the end of pid was seen; whoever polls done must still be
    // let go.
    Finish(-1);
}

// At the call's exit stop: its result becomes -err.
void VornProcess::Tracer::FailCall(pid_t thread, int err)
{
#if defined(__x86_64__)
    user_regs_struct regs {};
    if (ptrace(PTRACE_GETREGS, thread, 0, &regs) != 0)
        return;
    regs.rax = static_cast<unsigned long long>(-static_cast<long long>(err));
    ptrace(PTRACE_SETREGS, thread, 0, &regs);
#else
    (void)thread;
    (void)err;
#endif
}

void VornProcess::Tracer::HoldUntilReleased()
{
    // The wait blocks the whole tracing loop, so the program's other threads stall too at their
    // next traced stop.
    std::unique_lock guard(lock);
    held = true;
    heldChanged.notify_all();
    heldChanged.wait(guard, [this] { return !held; });
}

TrapAction VornProcess::Tracer::Ask(pid_t pid, pid_t thread, const SyscallTrap& trap)
{
    __ptrace_syscall_info info {};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof(info), &info) <= 0)
        return TrapAction::Continue;
    SyscallStop stop {};
    stop.thread = thread;
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        stop.entering = true;
        stop.number = long(info.entry.nr);
        for (int i = 0; i < 6; i++)
            stop.args[i] = info.entry.args[i];
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
        stop.entering = false;
        // The exit record carries no call number; a trap that needs it must remember it from the
        // same thread's entry.
        stop.number = -1;
        stop.result = info.exit.rval;
    } else {
        return TrapAction::Continue;
    }
    stop.readString = [pid](unsigned long long address) { return ReadString(pid, address); };
    return trap(stop);
}

std::string VornProcess::Tracer::ReadString(pid_t pid, unsigned long long address)
{
    std::string text;
    char chunk[256];
    while (text.size() < 8192) {
        iovec local { chunk, sizeof(chunk) };
        iovec remote { reinterpret_cast<void*>(address + text.size()), sizeof(chunk) };
        ssize_t got = process_vm_readv(pid, &local, 1, &remote, 1, 0);
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; i++) {
            if (chunk[i] == '\0')
                return text;
            text += chunk[i];
        }
    }
    return text;
}

void VornProcess::Tracer::Finish(int code)
{
    std::lock_guard guard(lock);
    done = true;
    exitCode = code;
    ended.notify_all();
}

}
