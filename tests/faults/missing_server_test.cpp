// A machine that lacks some of a test server's programs, as a PipeWire desktop without
// pulseaudio-utils does: the sound tests skip naming what is missing and the one command
// that installs it. The machine's programs are stood in for by a PATH of empty ones.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files/temp_folder.h"
#include "tests/support/sound_servers/sound_server.h"

namespace {

using vorn::test::ServerKind;
using vorn::test::SoundServer;

// PATH is this process's own; each case puts it back.
class ProgramsOnPath {
public:
    explicit ProgramsOnPath(const std::vector<std::string>& programs)
    {
        const char* path = std::getenv("PATH");
        m_saved = path ? path : "";
        for (const std::string& program : programs) {
            std::string file = m_bin.File(program);
            std::ofstream(file) << "#!/bin/sh\n";
            chmod(file.c_str(), 0755);
        }
        setenv("PATH", m_bin.Path().c_str(), 1);
    }
    ~ProgramsOnPath() { setenv("PATH", m_saved.c_str(), 1); }

private:
    vorn::test::TempFolder m_bin { "vorn-path" };
    std::string m_saved;
};

std::string Missing(const char* server, const std::string& names, const std::string& packages)
{
    return std::string("the tests' ") + server + " needs " + names
        + ", not installed here; as root, install with: apt-get install -y --no-install-recommends --no-remove " + packages;
}

TEST(MissingServerPrograms, TheReasonNamesWhatIsMissingAndTheCommandThatInstallsIt)
{
    if (access("/usr/share/pipewire/pipewire-pulse.conf", F_OK) != 0)
        GTEST_SKIP() << "pipewire-pulse is not installed: its configuration, which no PATH stands in for, is missing";
    struct Case {
        ServerKind kind;
        std::vector<std::string> programs;
        std::string why;
    };
    const std::vector<Case> cases = {
        // A PipeWire desktop where the set-up dropped pulseaudio-utils with pulseaudio.
        { ServerKind::PipeWire, { "pipewire", "pw-metadata", "wireplumber", "dbus-daemon" },
            Missing("PipeWire", "pactl, pacat", "pulseaudio-utils") },
        { ServerKind::PipeWire, { "pipewire", "pw-metadata", "dbus-daemon", "pacat" },
            Missing("PipeWire", "wireplumber, pactl", "wireplumber pulseaudio-utils") },
        { ServerKind::PulseAudio, { "pulseaudio" },
            Missing("PulseAudio", "pactl, pacat", "pulseaudio-utils") },
        { ServerKind::PipeWire, { "pipewire", "pw-metadata", "wireplumber", "dbus-daemon", "pactl", "pacat" }, "" },
        { ServerKind::PulseAudio, { "pulseaudio", "pactl", "pacat" }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vorn::test::ServerName(c.kind) + std::string(" with ") + std::to_string(c.programs.size()) + " programs");
        ProgramsOnPath path(c.programs);
        EXPECT_EQ(SoundServer::WhyNotInstalled(c.kind), c.why);
    }
}

TEST(MissingServerPrograms, PulseAudioOnAPipeWireDesktopIsNotOfferedAnInstallThatAptRefuses)
{
    ProgramsOnPath path({ "pactl", "pacat" });
    std::string why = SoundServer::WhyNotInstalled(ServerKind::PulseAudio);
    EXPECT_EQ(why.rfind("the tests' PulseAudio needs pulseaudio, not installed here", 0), 0u) << why;
    if (SoundServer::OnPipeWireDesktop())
        EXPECT_NE(why.find("in place of this desktop's PipeWire"), std::string::npos) << why;
    else
        EXPECT_EQ(why, Missing("PulseAudio", "pulseaudio", "pulseaudio")) << why;
}

}
