/*
 * Runs the built program as a child process, plain or under a system-call tracer, and lets a test
 * find its window, ask it to close, wait for its end and read its figures from /proc. For a plain
 * child HasExited polls waitpid itself. For a traced one a thread of its own resumes the program
 * after each stop and leaves the exit code in Tracer, under its lock, where HasExited picks it up.
 * WaitForWindow has to succeed before RequestClose can work, and a program held by its trap goes
 * on only after Release.
 */
#include "vorn_process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

namespace vornrun {

namespace {

using Clock = std::chrono::steady_clock;

// Takes the status of a process that has ended, not of a stopped one. An exit with 3 gives 3, and
// a death by SIGKILL, signal 9, gives 128 + 9 = 137, as a shell reports it.
int ExitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The colon is part of the comparison, so a longer field name with the same start does not match.
// From "VmRSS:  5120 kB" stol skips the blanks, stops at the unit and gives 5120. The result is -1
// when the process is gone or has no such field.
long StatusFieldKb(pid_t pid, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// The top-level window of pid that the X server shows, searched two levels down so that
// a window manager's frames are looked into.
Window ShownWindowOf(Display* dpy, Window parent, pid_t pid, Atom pidAtom, int depth)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; i++) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Xlib returns the items of a 32-bit property as unsigned longs, whatever the size of a
        // long, hence the cast. A window without the property yields no items, and then data is
        // not read.
        if (XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
                == Success
            && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid) {
            // IsViewable also requires that the parents are mapped. A window one pixel wide is
            // passed over even if it carries the right pid.
            XWindowAttributes attributes;
            if (XGetWindowAttributes(dpy, children[i], &attributes) && attributes.map_state == IsViewable
                && attributes.width > 1)
                found = children[i];
        }
        if (data)
            XFree(data);
        if (!found && depth > 1)
            found = ShownWindowOf(dpy, children[i], pid, pidAtom, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

// This process's environment with the given "NAME=value" entries in place of their
// names' own.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& entries)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        // The name keeps its '=', so a given "HOME=/x" replaces "HOME=..." but leaves
        // "HOMEPAGE=..." in place.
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

// The array that execve takes; valid while strings lives.
std::vector<char*> PointersOf(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}

// Every ptrace request comes from the thread that forked the program: the tracer.
struct VornProcess::Tracer {
    std::thread thread;
    // Guards done, exitCode and held, which the tracer thread shares with the test's thread.
    std::mutex lock;
    std::condition_variable ended;
    bool done { false };
    int exitCode { 0 };
    // Atomic because WasKilledByTrap reads it without taking the lock.
    std::atomic<bool> killedByTrap { false };
    bool held { false };
    // Used in both directions: the tracer announces a hold through it, and Release wakes the
    // tracer through it.
    std::condition_variable heldChanged;

    // Resumes the program from one system-call stop to the next until its first thread is reported
    // ended. It blocks for the program's whole life, so it needs a thread of its own.
    void Run(pid_t pid, const SyscallTrap& trap)
    {
        int status = 0;
        waitpid(pid, &status, __WALL);  // the SIGSTOP it raised before exec
        // TRACESYSGOOD marks system-call stops with 0x80, which tells them from a real SIGTRAP
        // below. TRACECLONE brings new threads under the tracer too, TRACEEXEC turns the trap
        // after execve into an event stop, and EXITKILL ends the program if the tracer goes away.
        ptrace(PTRACE_SETOPTIONS, pid, 0,
            PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
        ptrace(PTRACE_SYSCALL, pid, 0, 0);
        for (;;) {
            pid_t thread = waitpid(-1, &status, __WALL);
            if (thread < 0)
                break;
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                // Other threads may end while the program runs on; only the end of pid itself
                // carries the program's exit code.
                if (thread == pid) {
                    Finish(ExitCodeOf(status));
                    return;
                }
                continue;
            }
            if (!WIFSTOPPED(status))
                continue;
            int signal = WSTOPSIG(status);
            int deliver = 0;
            if (signal == (SIGTRAP | 0x80)) {
                TrapAction action = Ask(pid, thread, trap);
                // The hold blocks the tracer thread itself, so the stopped thread stays where it
                // is and the program's other threads get no further than their next stop.
                if (action == TrapAction::Hold)
                    HoldUntilReleased();
                // The exchange sends the signal only once, however often the trap asks. The loop
                // then goes on until the death is reported, normally as 137.
                if (action == TrapAction::Kill && !killedByTrap.exchange(true))
                    kill(pid, SIGKILL);
            } else if (signal != SIGTRAP && signal != SIGSTOP) {
                deliver = signal;  // the program's own signals go on to it
            }
            // SIGTRAP and SIGSTOP are left out of what is delivered, as they come from tracing: a
            // newly traced thread starts with a SIGSTOP, and passing that on would stop the
            // program.
            ptrace(PTRACE_SYSCALL, thread, 0, deliver);
        }
        // Reached when waitpid fails before the end of pid was seen; without this, a waiting test
        // would run into its time-out.
        Finish(-1);
    }

    // The wait gives up the lock, so HasExited, WaitUntilHeld and Release can take it during the
    // hold.
    void HoldUntilReleased()
    {
        std::unique_lock guard(lock);
        held = true;
        heldChanged.notify_all();
        heldChanged.wait(guard, [this] { return !held; });
    }

    // Turns a stop into a SyscallStop and asks the trap about it; a stop that cannot be read lets
    // the program continue. The trap runs on the tracer thread.
    static TrapAction Ask(pid_t pid, pid_t thread, const SyscallTrap& trap)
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
            // The kernel gives the call's number only on entry, so a trap that wants to recognise
            // an exit must remember the entry of the same thread.
            stop.number = -1;
            stop.result = info.exit.rval;
        } else {
            return TrapAction::Continue;
        }
        stop.readString = [pid](unsigned long long address) { return ReadString(pid, address); };
        return trap(stop);
    }

    // Copies a string out of the program's memory in pieces of 256 bytes up to its terminating
    // zero. Without one it stops at 8192 bytes, 32 pieces; at an unreadable address it returns
    // what it has so far, which may be nothing.
    static std::string ReadString(pid_t pid, unsigned long long address)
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

    // Sets both values under one lock, so HasExited cannot see done with a stale exit code.
    void Finish(int code)
    {
        std::lock_guard guard(lock);
        done = true;
        exitCode = code;
        ended.notify_all();
    }
};

std::string VornProcess::ProgramPath()
{
    const char* build = std::getenv("VORN_BUILD_DIR");
    return std::string(build && *build ? build : ".") + "/Vorn";
}

VornProcess::VornProcess(vtest::XSession& session, RunOptions options)
    : m_session(session), m_options(std::move(options))
{
}

// The order matters: a held tracer could not notice the program's death, so it is released first,
// then the program is killed and waited for. The thread is joined last, because destroying a
// joinable std::thread terminates the test process.
VornProcess::~VornProcess()
{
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

// All strings are built before the fork: another thread may hold the allocator's lock at that
// moment, and the child would then hang on its first allocation. env must outlive envp, which
// points into it. In the child, 126 stands for a failed set-up and 127 for a failed execve, as in
// a shell.
pid_t VornProcess::ForkProgram(bool traced)
{
    std::string program = ProgramPath();
    std::vector<std::string> env = Environment();
    std::vector<char*> envp = PointersOf(env);
    char* argv[] = { program.data(), nullptr };
    std::string output = m_options.outputFile.empty() ? "/dev/null" : m_options.outputFile;
    rlimit limit { m_options.fileSizeLimit, m_options.fileSizeLimit };

    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // As a desktop starts it: default signal handling, nothing blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored signal stays ignored across execve, so the test process's own settings would
    // otherwise reach the program.
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (chdir(m_options.workDir.c_str()) != 0)
        _exit(126);
    if (m_options.fileSizeLimit != RLIM_INFINITY)
        setrlimit(RLIMIT_FSIZE, &limit);
    // Groups are changed before the user, since after setuid the process may no longer have the
    // right to change them.
    if (m_options.gid != gid_t(-1) && (setgroups(0, nullptr) != 0 || setgid(m_options.gid) != 0))
        _exit(126);
    if (m_options.uid != uid_t(-1) && setuid(m_options.uid) != 0)
        _exit(126);
    if (traced) {
        ptrace(PTRACE_TRACEME, 0, 0, 0);
        // Stops the child until the tracer has set its options, so that tracing is complete from
        // execve on.
        raise(SIGSTOP);
    }
    execve(program.c_str(), argv, envp.data());
    _exit(127);
}

bool VornProcess::Start()
{
    m_pid = ForkProgram(false);
    return m_pid > 0;
}

// Forks on the new thread and waits for the pid, so m_pid is set on return. The trap moves into
// that thread and is called there; whatever it captures by reference must outlive the tracer.
bool VornProcess::StartTraced(SyscallTrap trap)
{
    m_tracer = std::make_unique<Tracer>();
    std::promise<pid_t> started;
    std::future<pid_t> pid = started.get_future();
    m_tracer->thread = std::thread([this, &started, trap = std::move(trap)] {
        pid_t child = ForkProgram(true);
        started.set_value(child);
        if (child > 0)
            m_tracer->Run(child, trap);
        else
            m_tracer->Finish(-1);
    });
    m_pid = pid.get();
    return m_pid > 0;
}

// Polls over an X connection of its own and gives up early if the program ends. On failure it
// returns 0 and also sets m_window to 0, which makes RequestClose refuse.
unsigned long VornProcess::WaitForWindow(int timeoutMs)
{
    Display* dpy = XOpenDisplay(m_session.Display().c_str());
    if (!dpy)
        return 0;
    Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Window found = 0;
    while (!found && Clock::now() < until && !HasExited()) {
        found = ShownWindowOf(dpy, DefaultRootWindow(dpy), m_pid, pidAtom, 2);
        if (!found)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(dpy);
    m_window = found;
    return found;
}

bool VornProcess::RequestClose()
{
    if (!m_window)
        return false;
    m_session.RequestClose(m_window);
    return true;
}

// A program that was never started counts as exited. The result is kept in m_exited because a
// process can be reaped only once; a second waitpid for it would fail.
bool VornProcess::HasExited()
{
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
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_exited = true;
        m_exitCode = ExitCodeOf(status);
    }
    return m_exited;
}

// Leaves *exitCode untouched on a time-out. If the program was never started it returns false at
// once, as m_exited is not set then.
bool VornProcess::WaitForExit(int timeoutMs, int* exitCode)
{
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!HasExited() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (exitCode && m_exited)
        *exitCode = m_exitCode;
    return m_exited;
}

// Only sends the signal; WaitForExit has to follow to collect the end. Once the exit is noted
// nothing is sent, as the system may have given the pid to another process.
void VornProcess::Kill()
{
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
    return m_tracer->heldChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_tracer->held; });
}

// Without a hold in progress this changes nothing for later ones, since HoldUntilReleased sets
// held anew.
void VornProcess::Release()
{
    if (!m_tracer)
        return;
    std::lock_guard guard(m_tracer->lock);
    m_tracer->held = false;
    m_tracer->heldChanged.notify_all();
}

long VornProcess::ResidentKb() const
{
    return StatusFieldKb(m_pid, "VmRSS");
}

long VornProcess::PeakResidentKb() const
{
    return StatusFieldKb(m_pid, "VmHWM");
}

int VornProcess::OpenDescriptors() const
{
    DIR* dir = opendir(("/proc/" + std::to_string(m_pid) + "/fd").c_str());
    if (!dir)
        return -1;
    int count = 0;
    // Skips "." and ".."; the other entries are one per open descriptor.
    while (dirent* entry = readdir(dir))
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

double VornProcess::CpuSeconds() const
{
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searches from the end because the command name may itself hold a ')'. Skipping two
    // characters from there leads to field 3, where the count below starts. With 100 ticks a
    // second, a utime of 250 and an stime of 50 give 3.0 seconds.
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Fields after the command name, which may hold spaces; utime and stime are 14 and 15.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field && i <= 15; i++) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

}
