// What every measurement of the suite shares: the private X display, the number of runs,
// a folder of its own for each run, and the built program started and closed there.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/desktop/x_session.h"
#include "tests/support/files/temp_folder.h"
#include "tests/support/process/vorn_process.h"

namespace vorn::bench {

struct Bench {
    vorn::test::XSession& session;
    int runs;
};

// A fresh folder under the temporary one, removed with the object.
class RunDir {
public:
    RunDir();
    const std::string& Path() const { return m_folder.Path(); }
    std::string File(const std::string& name) const { return m_folder.File(name); }
    void Write(const std::string& name, const std::string& bytes) const;

private:
    vorn::test::TempFolder m_folder { "vorn-bench" };
};

// Where the disk driver writes a run's sound.
inline std::string OutputOf(const RunDir& dir)
{
    return dir.File("output.raw");
}

// Starts the built program in dir with "vrn.x" holding settings, its sound going to
// output (OutputOf(dir), unbuffered, when empty), and waits for its window; null (and a
// line on stderr) when it does not show one.
std::unique_ptr<vorn::test::VornProcess> StartVorn(Bench& bench, const RunDir& dir, const std::string& settings,
    const std::string& output = "", const std::vector<std::string>& env = {});
// Where the disk driver writes when only the program's own cost is measured: storing
// the samples in a file is the measuring device's work, not the player's.
constexpr const char* kDiscardOutput = "/dev/null";
// Closes it as the window manager's close box does and waits for it to end.
bool CloseVorn(vorn::test::VornProcess& vorn);

// Runs a helper program (xdotool, dbus-send) with env on top of ours; true when it
// succeeded. *exited, when given, is the moment it ended, taken as it happens: the child's
// own wait polls every few milliseconds.
bool RunToExit(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
    std::chrono::steady_clock::time_point* exited = nullptr);

// A "vrn.x" with the given files, all selected, and auto-play on or off.
std::string SettingsFor(const std::vector<std::string>& paths, bool autoPlay);

}
