/*
 * Starts, watches and ends the processes of a private sound server, and questions it through the
 * ordinary pulse clients. Make picks the derived class, whose Start can use Spawn and then
 * WaitForSocket; after that, pactl counts streams and two pacat children keep the sink busy and
 * record its monitor. Those clients and this process get their settings from ClientEnvironment, so
 * they all reach the same socket. m_pid ties it together: positive while a server is held, -1 once
 * it has been reaped.
 */
#include "tests/support/sound_servers/sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "tests/support/process/exec_array.h"
#include "tests/support/sound_servers/pipewire_server.h"
#include "tests/support/sound_servers/pulse_server.h"

namespace vorn::test {

const char* ServerName(ServerKind kind)
{
    return kind == ServerKind::PipeWire ? "PipeWire" : "PulseAudio";
}

// PulseAudio's timer-based buffers keep time without realtime scheduling; PipeWire's graph
// does not.
std::string SoundServer::WhyNotKeepingTime(ServerKind kind)
{
    return kind == ServerKind::PipeWire ? PipeWireServer::WhyNoRealtime() : "";
}

bool SoundServer::OnPipeWireDesktop()
{
    // dpkg's list of the files of Debian's pipewire-audio, a PipeWire desktop's sound.
    return access("/var/lib/dpkg/info/pipewire-audio.list", F_OK) == 0;
}

std::string SoundServer::WhyNotInstalled(ServerKind kind)
{
    std::vector<NeededFile> needed = kind == ServerKind::PipeWire ? PipeWireServer::Needs() : PulseServer::Needs();
    std::string names, packages;
    for (const NeededFile& file : needed) {
        bool there = file.onPath ? !vorn::test::FindOnPath(file.name).empty() : access(file.name.c_str(), F_OK) == 0;
        if (there)
            continue;
        names += (names.empty() ? "" : ", ") + file.name;
        // Each package is stored with a space before it, so pactl and pacat both missing add "
        // pulseaudio-utils" once, and the list can follow the apt command directly.
        if (packages.find(" " + file.package) == std::string::npos)
            packages += " " + file.package;
    }
    if (names.empty())
        return "";
    std::string why = std::string("the tests' ") + ServerName(kind) + " needs " + names + ", not installed here";
    // apt refuses pulseaudio beside pipewire-audio, a PipeWire desktop's sound: nothing
    // installs it there without removing the desktop's.
    if (kind == ServerKind::PulseAudio && packages == " pulseaudio" && OnPipeWireDesktop())
        return why + " (package pulseaudio, which apt installs only in place of this desktop's PipeWire: pipewire-audio)";
    return why + "; as root, install with: apt-get install -y --no-install-recommends --no-remove" + packages;
}

std::unique_ptr<SoundServer> SoundServer::Make(ServerKind kind, const std::string& dir, int sinkRate)
{
    if (kind == ServerKind::PipeWire)
        return std::make_unique<PipeWireServer>(dir, sinkRate);
    return std::make_unique<PulseServer>(dir, sinkRate);
}

SoundServer::SoundServer(ServerKind kind, const std::string& dir, const std::string& socket, int sinkRate)
    : m_dir(dir)
    , m_socket(socket)
    , m_sinkRate(sinkRate)
    , m_kind(kind)
{
}

SoundServer::~SoundServer()
{
    // The derived part is already gone here and Kill is pure virtual in this class, so ending the
    // server is left to the derived destructor, as PulseServer's does.
    StopRecording();
}

void SoundServer::Freeze()
{
    if (m_pid > 0)
        kill(m_pid, SIGSTOP);
}

void SoundServer::Thaw()
{
    if (m_pid > 0)
        kill(m_pid, SIGCONT);
}

pid_t SoundServer::Spawn(const std::string& program, std::vector<std::string> args, std::vector<std::string> env,
    const std::string& logPath)
{
    // Both arrays are built before the fork, since the child of a process with several threads may
    // not safely allocate memory. They point into args and env, which live in this frame until
    // execve.
    std::vector<char*> argv = vorn::test::ExecArray(args);
    std::vector<char*> envp = vorn::test::ExecArray(env);
    pid_t pid = fork();
    if (pid == 0) {
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        // Leaves without running the parent's exit handlers in the child. A program that cannot be
        // executed still gives the caller a valid pid; WaitForSocket then notices the exit.
        _exit(127);
    }
    return pid;
}

void SoundServer::KillAndReap(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    kill(pid, SIGCONT);
    // Waits until the process is really gone, leaving no zombie. With pid then at -1, a second
    // call, such as a destructor's after Kill, does nothing.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Tries a real connection every 20 ms, because a socket file may exist before anything listens on
// it. On a timeout the process is left running for the caller to kill.
bool SoundServer::WaitForSocket(pid_t& pid, int timeoutMs) const
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and one byte is held back, so the path always ends in a zero.
        std::strncpy(address.sun_path, m_socket.c_str(), sizeof(address.sun_path) - 1);
        bool accepted = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        if (fd >= 0)
            close(fd);
        if (accepted)
            return true;
        // A server that died early ends the wait at once. It is reaped here, so pid must become
        // -1, or a later KillAndReap could signal an unrelated process that got the same number.
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<std::string> SoundServer::ClientEnvironment() const
{
    std::string clientConfig = m_dir + "/client.conf";
    // Rewritten on each call. With autospawn off, a client that finds the server dead fails
    // instead of starting another.
    std::ofstream(clientConfig) << "autospawn = no\n";
    return { "PULSE_SERVER=" + Address(), "PULSE_CLIENTCONFIG=" + clientConfig };
}

void SoundServer::UseForThisProcess() const
{
    for (const std::string& entry : ClientEnvironment()) {
        // Splits at the first equals sign, so a value may contain more of them.
        size_t equals = entry.find('=');
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
}

int SoundServer::Pactl(const std::string& args, std::string* output) const
{
    std::string pactl = vorn::test::FindOnPath("pactl");
    if (pactl.empty())
        return -1;
    std::vector<std::string> argv = { "pactl" };
    // Splits at spaces and drops empty pieces: "list short sink-inputs" becomes three arguments
    // after the program name. There is no quoting, so an argument cannot contain a space.
    for (size_t at = 0; at < args.size();) {
        size_t end = args.find(' ', at);
        end = end == std::string::npos ? args.size() : end;
        if (end > at)
            argv.push_back(args.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> env = ClientEnvironment();
    env.push_back("PATH=/usr/bin:/bin");
    int pipeFds[2];
    // Close-on-exec shuts both original ends in pactl, while the copy that dup2 makes on its
    // standard output stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    std::vector<char*> argp = vorn::test::ExecArray(argv);
    std::vector<char*> envp = vorn::test::ExecArray(env);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execve(pactl.c_str(), argp.data(), envp.data());
        _exit(127);
    }
    // The parent's write end must be closed first, or the read loop below would never see the end
    // of the output. Reading comes before waitpid, so pactl cannot block on a full pipe.
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    close(pipeFds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    // Output is handed over even when pactl fails; callers must look at the exit code, which is -1
    // if a signal ended it.
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SoundServer::TimingFaultsSince(size_t logMark) const
{
    std::string log = Log(), faults;
    // A mark beyond the log's end is cut to its size and yields nothing. A last line without a
    // newline is still examined.
    for (size_t at = std::min(logMark, log.size()); at < log.size();) {
        size_t end = std::min(log.find('\n', at), log.size());
        std::string line = log.substr(at, end - at);
        at = end + 1;
        // Two marks lack their first letter so that both "Underrun" and "underrun" match. The
        // break keeps a line with several marks from being added twice.
        for (const char* mark : { "UNDERFLOW", "XRun", "missed", "nderrun", "verrun" }) {
            if (line.find(mark) != std::string::npos) {
                faults += line + "\n";
                break;
            }
        }
    }
    return faults;
}

int SoundServer::PlayingStreams() const
{
    std::string text;
    if (Pactl("list short sink-inputs", &text) != 0)
        return -1;
    int lines = 0;
    // The short list has one line per stream, so two streams give 2. The keep-alive stream of a
    // recording is counted too.
    for (char c : text)
        lines += c == '\n';
    return lines;
}

int SoundServer::UncorkedStreams(const std::string& application) const
{
    std::string text;
    if (Pactl("list sink-inputs", &text) != 0)
        return -1;
    // Each stream lists "Corked: yes|no" before its properties, application.name among them.
    int count = 0;
    // Carries the latest Corked line forward to the application.name line of the same stream:
    // "Corked: no" followed by the wanted name counts one, "Corked: yes" none.
    bool uncorked = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (line.find("Corked:") != std::string::npos)
            uncorked = line.find("no") != std::string::npos;
        if (line.find("application.name = \"" + application + "\"") != std::string::npos && uncorked)
            ++count;
    }
    return count;
}

bool SoundServer::StartRecording(const std::string& rawPath, int fragmentMs)
{
    std::string format = "--format=float32le", rate = "--rate=" + std::to_string(m_sinkRate);
    vorn::test::ChildProcess::Options options;
    for (const std::string& entry : ClientEnvironment()) {
        size_t equals = entry.find('=');
        options.env[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    m_keepAlive = std::make_unique<vorn::test::ChildProcess>();
    m_recorder = std::make_unique<vorn::test::ChildProcess>();
    std::string pacat = vorn::test::FindOnPath("pacat");
    if (pacat.empty())
        return false;
    // Short fragments: a recorder killed at the end of a run loses no more than one.
    std::string latency = "--latency-msec=" + std::to_string(fragmentMs);
    // The keep-alive stream goes first, so the sink is in use before recording begins; if it
    // fails, the recorder is not started.
    return m_keepAlive->Start({ pacat, "--playback", "--raw", format, rate, "--channels=2",
                                  "--stream-name=keep-alive", "/dev/zero" }, options)
        && m_recorder->Start({ pacat, "--record", "--raw", format, rate, "--channels=2", latency,
                                 "--device=vorn_null.monitor", rawPath }, options);
}

void SoundServer::StopRecording()
{
    // The recorder stops before the keep-alive stream, so the sink does not idle while still being
    // recorded. Calling this again, or without a recording, does nothing.
    if (m_recorder)
        m_recorder->Stop();
    if (m_keepAlive)
        m_keepAlive->Stop();
    m_recorder.reset();
    m_keepAlive.reset();
}

}
