#include "tests/support/sound_servers/pipewire_server.h"

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/files/file_contents.h"
#include "tests/support/process/proc_readings.h"

namespace vorn::test {

namespace {

bool PathAppears(const std::string& path, pid_t& pid, int timeoutMs)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        if (access(path.c_str(), F_OK) == 0)
            return true;
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Whether a thread of this process may make itself realtime at the lowest priority that
// PipeWire's module-rt takes itself (11): root, CAP_SYS_NICE, or an rtprio limit (the
// "pipewire" group's 95 on Debian). The server's threads inherit as much.
bool MayTakeRealtime()
{
    bool taken = false;
    std::thread probe([&] {
        sched_param param {};
        param.sched_priority = 11;
        taken = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    });
    probe.join();
    return taken;
}

// Whether the system bus has an rtkit that answers (started on demand by the bus). It may
// still refuse: polkit lets it serve a desktop's session only, and it takes 25 requests
// every 20 s (a server makes about six).
bool RtkitAnswers()
{
    std::string dbusSend = vorn::test::FindOnPath("dbus-send");
    vorn::test::ChildProcess ask;
    return !dbusSend.empty()
        && ask.Start({ dbusSend, "--system", "--print-reply", "--reply-timeout=3000", "--dest=org.freedesktop.RealtimeKit1",
                         "/org/freedesktop/RealtimeKit1", "org.freedesktop.DBus.Properties.Get",
                         "string:org.freedesktop.RealtimeKit1", "string:MaxRealtimePriority" }, {})
        && ask.WaitForExit(4000) && ask.ExitCode() == 0;
}

struct Realtime {
    bool self { MayTakeRealtime() };
    bool rtkit { !self && RtkitAnswers() };
};

const Realtime& RealtimeHere()
{
    static const Realtime realtime;
    return realtime;
}

}

std::string PipeWireServer::WhyNoRealtime()
{
    if (RealtimeHere().self || RealtimeHere().rtkit)
        return "";
    return "the tests' PipeWire keeps time only with realtime scheduling, which this user may not take "
           "(root, CAP_SYS_NICE or an rtprio limit), and no rtkit answers on the system bus";
}

std::string PipeWireServer::WhyNotKeepingTime() const
{
    // The daemon runs the graph, the pulse side the clients' streams: both need it.
    for (pid_t pid : { m_daemon, m_pid }) {
        if (pid > 0 && !ProcHasRealtimeThread(pid))
            return std::string("the tests' PipeWire runs without realtime scheduling: ")
                + (RealtimeHere().rtkit ? "the system bus's rtkit did not give it" : "it could not take it");
    }
    return "";
}

std::vector<NeededFile> PipeWireServer::Needs()
{
    // The pulse side is driven and recorded with PulseAudio's own client tools.
    return { { "pipewire", "pipewire" }, { "pw-metadata", "pipewire" }, { "wireplumber", "wireplumber" },
        { "/usr/share/pipewire/pipewire-pulse.conf", "pipewire-pulse", false }, { "dbus-daemon", "dbus-daemon" },
        { "pactl", "pulseaudio-utils" }, { "pacat", "pulseaudio-utils" } };
}

PipeWireServer::PipeWireServer(const std::string& dir, int sinkRate)
    : SoundServer(ServerKind::PipeWire, dir, dir + "/runtime/pulse/native", sinkRate)
    , m_runtime(dir + "/runtime")
{
}

PipeWireServer::~PipeWireServer()
{
    StopRecording();
    Kill();
}

std::vector<std::string> PipeWireServer::Environment() const
{
    // Its own home, configuration, state and runtime folders: nothing of a user's session.
    std::vector<std::string> env = { "HOME=" + m_dir, "XDG_RUNTIME_DIR=" + m_runtime, "PIPEWIRE_RUNTIME_DIR=" + m_runtime,
        "XDG_CONFIG_HOME=" + m_dir + "/config", "XDG_STATE_HOME=" + m_dir + "/state",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + m_runtime + "/bus", "PATH=/usr/bin:/bin",
        "PULSE_RUNTIME_PATH=" + m_runtime + "/pulse",
        // Info: each stream that runs dry (UNDERFLOW) and each late graph cycle (XRun) is
        // in the log, so that a frame lost at the sink can be told to be the player's or the
        // server's own.
        "PIPEWIRE_DEBUG=3" };
    // The system bus is the machine's, where rtkit answers; without one, nothing to ask.
    if (const char* system = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"))
        env.push_back(std::string("DBUS_SYSTEM_BUS_ADDRESS=") + system);
    if (!RealtimeHere().rtkit)
        env.push_back("DISABLE_RTKIT=1");
    return env;
}

void PipeWireServer::WriteConfiguration() const
{
    std::string config = m_dir + "/config";
    std::string rate = std::to_string(m_sinkRate);
    for (const char* sub : { "/pipewire/pipewire.conf.d", "/wireplumber/main.lua.d", "/wireplumber/bluetooth.lua.d" })
        std::filesystem::create_directories(config + sub);
    // The graph at the sink's own rate, so that a file at that rate passes unconverted.
    std::ofstream(config + "/pipewire/pipewire.conf.d/vorn-test.conf")
        << "context.properties = {\n  default.clock.rate = " << rate << "\n  default.clock.allowed-rates = [ "
        << rate << " ]\n}\n";
    // No sound card, camera or headset of the machine: the null sink alone.
    std::ofstream(config + "/wireplumber/main.lua.d/51-vorn-test.lua")
        << "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n";
    std::ofstream(config + "/wireplumber/bluetooth.lua.d/51-vorn-test.lua") << "bluez_monitor.enabled = false\n";
}

bool PipeWireServer::Start(int timeoutMs)
{
    Kill();
    std::filesystem::remove_all(m_runtime);
    mkdir(m_runtime.c_str(), 0700);
    chmod(m_runtime.c_str(), 0700);
    WriteConfiguration();
    std::string log = m_dir + "/pipewire.log";
    unlink(log.c_str());
    std::vector<std::string> env = Environment();
    std::string pipewire = vorn::test::FindOnPath("pipewire");

    m_bus = Spawn(vorn::test::FindOnPath("dbus-daemon"),
        { "dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + m_runtime + "/bus" }, env, log);
    bool up = m_bus > 0 && PathAppears(m_runtime + "/bus", m_bus, timeoutMs);
    if (up) {
        m_daemon = Spawn(pipewire, { "pipewire" }, env, log);
        up = m_daemon > 0 && PathAppears(m_runtime + "/pipewire-0", m_daemon, timeoutMs);
    }
    if (up) {
        m_session = Spawn(vorn::test::FindOnPath("wireplumber"), { "wireplumber" }, env, log);
        m_pid = Spawn(pipewire, { "pipewire", "-c", "pipewire-pulse.conf" }, env, log);
        up = m_session > 0 && m_pid > 0 && WaitForSocket(m_pid, timeoutMs) && MakeSink(timeoutMs);
    }
    if (!up)
        Kill();
    return up;
}

bool PipeWireServer::MakeSink(int timeoutMs)
{
    std::string rate = std::to_string(m_sinkRate);
    if (Pactl("load-module module-null-sink sink_name=vorn_null format=float32le channels=2 norewinds=1 rate=" + rate) != 0)
        return false;
    // The session manager makes it the default once it has seen it.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        std::string sink;
        if (Pactl("set-default-sink vorn_null") == 0 && Pactl("get-default-sink", &sink) == 0
            && sink.rfind("vorn_null", 0) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void PipeWireServer::Kill()
{
    // The pulse side first, as a crash of the server a client talks to.
    KillAndReap(m_pid);
    KillAndReap(m_session);
    KillAndReap(m_daemon);
    KillAndReap(m_bus);
}

std::vector<pid_t> PipeWireServer::Pids() const
{
    return { m_pid, m_session, m_daemon };
}

std::string PipeWireServer::Log() const
{
    return ReadWholeFile(m_dir + "/pipewire.log");
}

bool PipeWireServer::ForceQuantum(int frames)
{
    std::map<std::string, std::string> env;
    for (const std::string& entry : Environment())
        env[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
    vorn::test::ChildProcess::Options options;
    options.env = env;
    vorn::test::ChildProcess metadata;
    return metadata.Start({ vorn::test::FindOnPath("pw-metadata"), "-n", "settings", "0", "clock.force-quantum",
                              std::to_string(frames) }, options)
        && metadata.WaitForExit(5000) && metadata.ExitCode() == 0;
}

}
