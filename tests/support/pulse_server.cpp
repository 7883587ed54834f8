/*
 * Runs a pulseaudio process with a null sink and its own socket, and steers it with signals. Start
 * forks the server and polls the socket until it connects; m_pid is positive only while there is a
 * server to signal, and Kill can be followed by another Start on the same folder. Recording uses
 * two pacat clients, one feeding silence and one reading the sink's monitor, and needs a server
 * that is already up. Questions about streams are put to the server through pactl and answered by
 * parsing its text.
 */
#include "pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "exec_array.h"

namespace vorn::test::faults {

bool PulseServer::Installed()
{
    return !vorn::test::FindOnPath("pulseaudio").empty();
}

PulseServer::PulseServer(const std::string& dir, int sinkRate)
    : m_dir(dir)
    , m_socket(dir + "/native")
    , m_sinkRate(sinkRate)
{
}

// The clients are stopped while their server still runs, then the server itself.
PulseServer::~PulseServer()
{
    StopRecording();
    Kill();
}

bool PulseServer::StartRecording(const std::string& rawPath)
{
    std::string format = "--format=float32le", rate = "--rate=" + std::to_string(m_sinkRate);
    vorn::test::ChildProcess::Options options;
    options.env = { { "PULSE_SERVER", Address() }, { "PULSE_CLIENTCONFIG", m_dir + "/client.conf" } };
    // The temporary stream closes at the end of this statement, so the file is complete before
    // pacat reads it.
    std::ofstream(m_dir + "/client.conf") << "autospawn = no\n";
    m_keepAlive = std::make_unique<vorn::test::ChildProcess>();
    m_recorder = std::make_unique<vorn::test::ChildProcess>();
    std::string pacat = vorn::test::FindOnPath("pacat");
    if (pacat.empty())
        return false;
    // The silent stream starts first, and the recorder only if that worked. True means that both
    // programs were spawned, not that frames have reached rawPath yet.
    bool started = m_keepAlive->Start({ pacat, "--playback", "--raw", format, rate, "--channels=2",
                                          "--stream-name=keep-alive", "/dev/zero" }, options)
        && m_recorder->Start({ pacat, "--record", "--raw", format, rate, "--channels=2", "--latency-msec=20",
                                 "--device=vorn_null.monitor", rawPath }, options);
    return started;
}

void PulseServer::StopRecording()
{
    // The recorder goes first, so the sink is still being fed up to the end of the recording.
    if (m_recorder)
        m_recorder->Stop();
    if (m_keepAlive)
        m_keepAlive->Stop();
    m_recorder.reset();
    m_keepAlive.reset();
}

bool PulseServer::Start(int timeoutMs)
{
    std::string runtime = m_dir + "/runtime";
    mkdir(runtime.c_str(), 0700);
    // A killed server leaves its socket file behind, and the next one could not bind to the same
    // path.
    unlink(m_socket.c_str());
    std::string program = vorn::test::FindOnPath("pulseaudio");
    std::string logPath = m_dir + "/pulseaudio.log";
    // Clients are accepted without a cookie, as the server has a home of its own and shares none
    // with them.
    std::string protocol = "module-native-protocol-unix socket=" + m_socket + " auth-anonymous=1";

    // Its own home and runtime folders: no user's server, cookie or configuration.
    std::vector<std::string> env = { "HOME=" + m_dir, "XDG_RUNTIME_DIR=" + runtime, "PULSE_RUNTIME_PATH=" + runtime,
        "XDG_CONFIG_HOME=" + m_dir, "PATH=/usr/bin:/bin" };
    std::vector<char*> envp = vorn::test::ExecArray(env);
    std::string sink = "module-null-sink sink_name=vorn_null format=float32le channels=2 norewinds=1 rate="
        + std::to_string(m_sinkRate);
    // Root is warned against but served; a system-wide server would not take -L.
    std::vector<std::string> args = { "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
        "--use-pid-file=no", "--realtime=no", "--high-priority=no", "--log-target=stderr", "-L", sink,
        "-L", protocol };
    // The strings and arrays are built before the fork: in a process with several threads, the
    // child may not allocate memory without risking a deadlock.
    std::vector<char*> argv = vorn::test::ExecArray(args);

    m_pid = fork();
    if (m_pid == 0) {
        // Truncating means that Log() holds the words of the latest start only.
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only if execve fails, for instance with an empty program path. _exit skips the
        // exit handlers and buffered output copied from the parent, and the wait loop below then
        // sees the child end.
        _exit(127);
    }
    if (m_pid < 0)
        return false;

    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        if (SocketAccepts())
            return true;
        int status = 0;
        // A server that gave up is collected here, so Start fails at once instead of using up the
        // timeout.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Kill();
    return false;
}

void PulseServer::Kill()
{
    // This guard matters: kill with a pid of -1 would signal every process this user may signal.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    kill(m_pid, SIGCONT);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void PulseServer::Freeze()
{
    if (m_pid > 0)
        kill(m_pid, SIGSTOP);
}

void PulseServer::Thaw()
{
    if (m_pid > 0)
        kill(m_pid, SIGCONT);
}

std::string PulseServer::Log() const
{
    std::ifstream in(m_dir + "/pulseaudio.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts lines, as the short list has one per stream. While a recording runs, its silent
// keep-alive stream is counted too.
int PulseServer::PlayingStreams() const
{
    std::string command = "PULSE_SERVER='" + Address() + "' pactl list short sink-inputs 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    int lines = 0;
    for (int c = fgetc(pipe); c != EOF; c = fgetc(pipe))
        lines += c == '\n';
    // A failed pactl also prints no lines, so its exit status tells "no streams" (0) from "no
    // answer" (-1).
    return pclose(pipe) == 0 ? lines : -1;
}

int PulseServer::UncorkedStreams(const std::string& application) const
{
    std::string command = "PULSE_SERVER='" + Address() + "' pactl list sink-inputs 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    // Each stream lists "Corked: yes|no" before its properties, application.name among them.
    std::string text;
    char buffer[4096];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, got);
    if (pclose(pipe) != 0)
        return -1;
    int count = 0;
    bool uncorked = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // A last line without a newline is still parsed; at then becomes the text's size and the
        // loop ends.
        at = end == std::string::npos ? text.size() : end + 1;
        // Holds for the lines that follow, until the next stream's own "Corked:" line: "Corked:
        // no" sets it, "Corked: yes" clears it.
        if (line.find("Corked:") != std::string::npos)
            uncorked = line.find("no") != std::string::npos;
        // The closing quote is part of the match, so "play" does not count a stream of "player".
        if (line.find("application.name = \"" + application + "\"") != std::string::npos && uncorked)
            ++count;
    }
    return count;
}

void PulseServer::UseForThisProcess() const
{
    std::string clientConfig = m_dir + "/client.conf";
    std::ofstream(clientConfig) << "autospawn = no\n";
    setenv("PULSE_CLIENTCONFIG", clientConfig.c_str(), 1);
    setenv("PULSE_SERVER", Address().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
}

// Connects rather than looking for the file, which exists from the bind on, before the server
// listens. The socket's path must fit in sun_path with its terminating zero.
bool PulseServer::SocketAccepts() const
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, m_socket.c_str(), sizeof(address.sun_path) - 1);
    bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return accepted;
}

}
