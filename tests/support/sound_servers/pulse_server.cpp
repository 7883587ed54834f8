#include "tests/support/sound_servers/pulse_server.h"

#include <sys/stat.h>
#include <unistd.h>


#include "tests/support/files/file_contents.h"

namespace vorn::test {

std::vector<NeededFile> PulseServer::Needs()
{
    return { { "pulseaudio", "pulseaudio" }, { "pactl", "pulseaudio-utils" }, { "pacat", "pulseaudio-utils" } };
}

PulseServer::PulseServer(const std::string& dir, int sinkRate)
    : SoundServer(ServerKind::PulseAudio, dir, dir + "/native", sinkRate)
{
}

PulseServer::~PulseServer()
{
    StopRecording();
    Kill();
}

bool PulseServer::Start(int timeoutMs)
{
    std::string runtime = m_dir + "/runtime";
    mkdir(runtime.c_str(), 0700);
    unlink(m_socket.c_str());
    std::string logPath = m_dir + "/pulseaudio.log";
    unlink(logPath.c_str());
    std::string protocol = "module-native-protocol-unix socket=" + m_socket + " auth-anonymous=1";
    // Its own home and runtime folders: no user's server, cookie or configuration.
    std::vector<std::string> env = { "HOME=" + m_dir, "XDG_RUNTIME_DIR=" + runtime, "PULSE_RUNTIME_PATH=" + runtime,
        "XDG_CONFIG_HOME=" + m_dir, "PATH=/usr/bin:/bin" };
    std::string sink = "module-null-sink sink_name=vorn_null format=float32le channels=2 norewinds=1 rate="
        + std::to_string(m_sinkRate);
    // Root is warned against but served; a system-wide server would not take -L.
    std::vector<std::string> args = { "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
        "--use-pid-file=no", "--realtime=no", "--high-priority=no", "--log-target=stderr",
        // Debug: a stream that runs dry is told ("Implicit underrun of 'Vorn'"), among some
        // hundred other lines a run.
        "--log-level=debug", "-L", sink,
        "-L", protocol };
    m_pid = Spawn(vorn::test::FindOnPath("pulseaudio"), args, env, logPath);
    if (m_pid < 0)
        return false;
    if (WaitForSocket(m_pid, timeoutMs))
        return true;
    Kill();
    return false;
}

void PulseServer::Kill()
{
    KillAndReap(m_pid);
}

std::string PulseServer::Log() const
{
    return ReadWholeFile(m_dir + "/pulseaudio.log");
}

}

