// Tests of the built program: one private X display for the whole suite, a folder of the
// test's own with two short sound files, and the program started, shown and closed there:
// through the window manager's close box or by a signal, its message boxes answered.
#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "tests/mainwnd/PlayerDlgProbe.h"
#include "tests/support/desktop/x_session.h"
#include "tests/support/files/settings_text.h"
#include "tests/support/process/other_user.h"
#include "tests/support/process/vorn_process.h"
#include "tests/support/sound/wav_writer.h"

namespace vorn::test::faults {

// Generous: the program may be a sanitizer build, and a time-out is a failure anyway.
constexpr int kProgramWaitMs = 30000;

// How the program is asked to end: its close box (WM_DELETE_WINDOW from the window
// manager), a logout's SIGTERM, a lost terminal's SIGHUP, or Ctrl+C's SIGINT.
enum class CloseBy { CloseBox, Term, Hangup, Interrupt };

inline const char* NameOf(CloseBy how)
{
    switch (how) {
    case CloseBy::CloseBox:
        return "CloseBox";
    case CloseBy::Term:
        return "Sigterm";
    case CloseBy::Hangup:
        return "Sighup";
    default:
        return "Sigint";
    }
}

inline int SignalOf(CloseBy how)
{
    switch (how) {
    case CloseBy::Term:
        return SIGTERM;
    case CloseBy::Hangup:
        return SIGHUP;
    default:
        return SIGINT;
    }
}

struct RunResult {
    int exitCode { -1 };  // -1 when it did not end
    int boxes { 0 };      // message boxes it showed
    bool shown { false }; // its main window or a box came up
};

class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (vorn::test::XSession::Installed())
            s_session = std::make_unique<vorn::test::XSession>();
    }
    static void TearDownTestSuite()
    {
        s_session.reset();
        if (!s_programCopyDir.empty())
            std::filesystem::remove_all(s_programCopyDir);
        s_programCopyDir.clear();
    }

    void SetUp() override
    {
        if (!vorn::test::XSession::Installed())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        ASSERT_TRUE(s_session->Ok()) << s_session->Error();
        // Others must be able to enter the folder and read the sound files.
        chmod(m_wd.Path().c_str(), 0755);
        vorn::test::WriteToneWav(m_wd.File("a.wav"), 440, 200);
        vorn::test::WriteToneWav(m_wd.File("b.wav"), 550, 200);
    }

    vorn::test::RunOptions Options() const
    {
        vorn::test::RunOptions options;
        options.workDir = m_wd.Path();
        options.env = { "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0" };
        options.outputFile = m_wd.File("program.log");
        return options;
    }

    // The options to run the program as "nobody", who may not write what root made: why
    // not, or empty. The program runs from a copy that user can reach, as the checkout may
    // sit in a folder only root can enter (/root).
    std::string AsNobody(vorn::test::RunOptions& options)
    {
        passwd* nobody = getpwnam("nobody");
        if (!nobody)
            return "no user nobody to run the program as";
        if (std::string why = vorn::test::WhyNotAsUser(nobody->pw_uid, nobody->pw_gid); !why.empty())
            return why;
        if (!CopyProgramForEveryone())
            return "no copy of the program that nobody may run";
        options.program = s_programCopyDir + "/Vorn";
        options.uid = nobody->pw_uid;
        options.gid = nobody->pw_gid;
        std::string runtime = m_wd.File("runtime");
        mkdir(runtime.c_str(), 0700);
        if (chown(runtime.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            return "no runtime folder of nobody's";
        options.env.push_back("XDG_RUNTIME_DIR=" + runtime);
        options.env.push_back("HOME=" + runtime);
        return "";
    }

    // As AsNobody, with the test's folder and its vrn.x nobody's, so that its copy can save
    // there.
    std::string AsNobodyInTheFolder(vorn::test::RunOptions& options)
    {
        if (std::string why = AsNobody(options); !why.empty())
            return why;
        if (chown(m_wd.Path().c_str(), options.uid, options.gid) != 0
            || chown(m_wd.File("vrn.x").c_str(), options.uid, options.gid) != 0)
            return "the test's folder cannot be given to nobody";
        return "";
    }

    // Closes copy's boxes as they show, until it ends: how many it showed, and whether one
    // of them was a main window that came up beside the running copy.
    int CloseBoxesUntilExit(VornProcess& copy, int* exitCode)
    {
        std::set<unsigned long> seen;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgramWaitMs);
        while (!copy.HasExited() && std::chrono::steady_clock::now() < until) {
            std::vector<unsigned long> shown = copy.ShownBoxes();
            if (unsigned long window = copy.ShownMainWindow())
                shown.push_back(window);
            for (unsigned long window : shown) {
                if (seen.insert(window).second)
                    copy.RequestCloseOf(window);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(copy.WaitForExit(0, exitCode));
        return int(seen.size());
    }

    // Starts the program, waits for its window and closes it: its exit code, or -1 when it
    // did not show its window or did not end.
    int RunAndClose(const vorn::test::RunOptions& options) const { return Run(options, CloseBy::CloseBox).exitCode; }

    // Starts the program and closes it as how says, once its main window (or a box) shows
    // and whileOpen (if any) has run on the main window; under ptrace when a trap is given.
    // Boxes are answered with their close box on the close box's way; on a signal's way
    // nobody answers them.
    RunResult Run(const vorn::test::RunOptions& options, CloseBy how,
        const std::function<void(vorn::test::VornProcess&, unsigned long)>& whileOpen = nullptr,
        const vorn::test::SyscallTrap& trap = nullptr) const
    {
        RunResult result;
        vorn::test::VornProcess program(*s_session, options);
        if (!(trap ? program.StartTraced(trap) : program.Start()))
            return result;
        std::set<unsigned long> boxes;
        bool asked = false;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgramWaitMs);
        while (!program.HasExited() && std::chrono::steady_clock::now() < until) {
            unsigned long window = program.ShownMainWindow();
            std::vector<unsigned long> shown = program.ShownBoxes();
            result.shown = result.shown || window || !shown.empty();
            for (unsigned long box : shown) {
                if (boxes.insert(box).second && how == CloseBy::CloseBox)
                    program.RequestCloseOf(box);
            }
            bool ready = how == CloseBy::CloseBox ? window && shown.empty() : window || (!shown.empty() && !whileOpen);
            if (ready && !asked) {
                if (whileOpen && window)
                    whileOpen(program, window);
                asked = true;
                if (how == CloseBy::CloseBox)
                    program.RequestCloseOf(window);
                else
                    program.Signal(SignalOf(how));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        result.boxes = int(boxes.size());
        int code = -1;
        if (program.WaitForExit(0, &code))
            result.exitCode = code;
        return result;
    }

    std::string Settings() const { return m_wd.Read("vrn.x"); }

    static inline std::unique_ptr<vorn::test::XSession> s_session;
    WorkDir m_wd { "program" };

private:
    static bool CopyProgramForEveryone()
    {
        if (!s_programCopyDir.empty())
            return true;
        char pattern[] = "/tmp/vorn-program-XXXXXX";
        if (!mkdtemp(pattern))
            return false;
        std::error_code ec;
        // The sound module goes beside it, where the program looks in a build tree.
        const std::filesystem::path program = vorn::test::VornProcess::ProgramPath();
        std::filesystem::copy_file(program, std::string(pattern) + "/Vorn", ec);
        if (!ec)
            std::filesystem::copy_file(program.parent_path() / "vorn_audio.so", std::string(pattern) + "/vorn_audio.so", ec);
        if (ec || chmod(pattern, 0755) != 0 || chmod((std::string(pattern) + "/Vorn").c_str(), 0755) != 0) {
            std::filesystem::remove_all(pattern, ec);
            return false;
        }
        s_programCopyDir = pattern;
        return true;
    }

    static inline std::string s_programCopyDir;
};

// Two copies of the program in one folder: c.wav for the second start to hand over, and
// the folder's "vrn.x" with a.wav (marked) and b.wav.
class ClaimTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        vorn::test::WriteToneWav(m_wd.File("c.wav"), 660, 200);
        m_wd.Write("vrn.x", vorn::test::TwoFilesSave(m_wd.Path()).saved);
    }
};

}
