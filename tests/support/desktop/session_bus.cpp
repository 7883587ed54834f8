/*
 * Runs a private D-Bus session daemon and talks to it through command-line tools. The constructor
 * reads the daemon's address from a pipe, and the later calls hand that address to each tool in
 * its environment. Short commands run through a shell and return their text, while followers and
 * monitors keep running as child processes that write to a file through descriptor 3.
 */
#include "tests/support/desktop/session_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace vorn::test {

// playerctl is not required here; it has a check of its own, so tests that don't use it can still
// run.
bool SessionBus::Installed()
{
    return !FindOnPath("dbus-daemon").empty() && !FindOnPath("dbus-send").empty() && !FindOnPath("dbus-monitor").empty();
}

// If the pipe, the start or the reading of the address fails, m_address is left as it was, without
// an address from the daemon.
SessionBus::SessionBus()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    ChildProcess::Options options;
    options.passFd = fds[1];
    bool started = m_daemon.Start({ FindOnPath("dbus-daemon"), "--session", "--nofork", "--print-address=3" }, options);
    // The parent's write end must go before the loop: with it open, a daemon that dies early would
    // never give end of file, and poll would wait out its 10 seconds.
    close(fds[1]);
    std::string address;
    pollfd p { fds[0], POLLIN, 0 };
    char c;
    // Reads a byte at a time up to the newline that ends the address. The 10 seconds apply to each
    // byte, not to the whole line.
    while (started && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        address += c;
    close(fds[0]);
    if (started && !address.empty())
        m_address = address;
}

namespace {

// A shell command's output and exit status.
std::string RunCommand(const std::string& command, int* exitCode)
{
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        *exitCode = -1;
        return "";
    }
    std::string text;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), out))
        text.append(buffer.data(), n);
    // pclose waits for the command and gives its wait status; an end other than a normal exit is
    // reported as -1.
    int status = pclose(out);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return text;
}

// Makes one shell word of any text: a quote inside closes the string, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}

bool SessionBus::PlayerctlInstalled()
{
    return !FindOnPath("playerctl").empty();
}

// The arguments are pasted in as shell text, so one string can carry several words. A non-zero
// exit gives an empty string, and the error text is dropped.
std::string SessionBus::Send(const std::string& arguments) const
{
    int exitCode = 0;
    std::string text = RunCommand("DBUS_SESSION_BUS_ADDRESS='" + m_address + "' dbus-send --session --print-reply " + arguments + " 2>&1", &exitCode);
    return exitCode == 0 ? text : "";
}

// Unlike Send, this quotes each argument and returns the text even on failure, error output
// included; exitCode may be null.
std::string SessionBus::Playerctl(const std::vector<std::string>& arguments, int* exitCode) const
{
    std::string command = "DBUS_SESSION_BUS_ADDRESS='" + m_address + "' playerctl";
    // Appended piece by piece: GCC 12 at -O2 takes " " + Quoted(...) for an overlapping copy.
    for (const std::string& argument : arguments) {
        command += ' ';
        command += Quoted(argument);
    }
    int code = 0;
    std::string text = RunCommand(command + " 2>&1", &code);
    if (exitCode)
        *exitCode = code;
    return text;
}

bool SessionBus::FollowWithPlayerctl(ChildProcess& follow, const std::vector<std::string>& arguments, const std::string& file) const
{
    // The word after the script becomes $0, so "$@" starts at the first real argument. exec
    // replaces the shell, leaving playerctl itself as the child process.
    std::vector<std::string> argv = { "/bin/sh", "-c", "exec playerctl --follow \"$@\" >&3", "playerctl" };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return StartWritingTo(follow, argv, file);
}

std::string SessionBus::Call(const std::string& service, const std::string& method) const
{
    return Send("--dest=" + service + " /org/mpris/MediaPlayer2 " + method);
}

std::string SessionBus::Property(const std::string& service, const std::string& interface, const std::string& name) const
{
    return Call(service, "org.freedesktop.DBus.Properties.Get string:" + interface + " string:" + name);
}

// A failed call gives an empty reply and so counts as no owner.
bool SessionBus::HasOwner(const std::string& name) const
{
    std::string reply = Send("--dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:" + name);
    return reply.find("boolean true") != std::string::npos;
}

bool SessionBus::Monitor(ChildProcess& monitor, const std::string& rule, const std::string& file, const std::string& busAddress) const
{
    // Its complaints, if any, go to file + ".err", for a test that waits on it in vain.
    return StartWritingTo(monitor, { "/bin/sh", "-c", "exec dbus-monitor --session \"$0\" >&3 2>\"$1\"", rule, file + ".err" },
        file, busAddress);
}

// Empties the file first, so nothing from an earlier run is read as new output. An empty
// busAddress means this object's own bus.
bool SessionBus::StartWritingTo(ChildProcess& child, const std::vector<std::string>& argv, const std::string& file, const std::string& busAddress) const
{
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    ChildProcess::Options options;
    options.env = { { "DBUS_SESSION_BUS_ADDRESS", busAddress.empty() ? m_address : busAddress } };
    options.passFd = fd;
    bool started = child.Start(argv, options);
    // The child writes through its own copy of the descriptor, so the parent's is closed whether
    // or not the start succeeded.
    close(fd);
    return started;
}

}
