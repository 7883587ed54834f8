// Tests of the built program: one private X display for the whole suite, a folder of the
// test's own with two short sound files, and the program started, shown and closed there.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "tests/mainwnd/PlayerDlgProbe.h"
#include "tests/support/settings_text.h"
#include "tests/support/wav_writer.h"
#include "vorn_process.h"
#include "tests/support/x_session.h"

namespace faults {

// Generous: the program may be a sanitizer build, and a time-out is a failure anyway.
constexpr int kProgramWaitMs = 30000;

class ProgramTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (vtest::XSession::Installed())
            s_session = std::make_unique<vtest::XSession>();
    }
    static void TearDownTestSuite() { s_session.reset(); }

    void SetUp() override
    {
        if (!vtest::XSession::Installed())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        ASSERT_TRUE(s_session->Ok()) << s_session->Error();
        // Others must be able to enter the folder and read the sound files.
        chmod(m_wd.Path().c_str(), 0755);
        vtest::WriteToneWav(m_wd.File("a.wav"), 440, 200);
        vtest::WriteToneWav(m_wd.File("b.wav"), 550, 200);
    }

    vornrun::RunOptions Options() const
    {
        vornrun::RunOptions options;
        options.workDir = m_wd.Path();
        options.env = { "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0" };
        options.outputFile = m_wd.File("program.log");
        return options;
    }

    // Starts the program, waits for its window and closes it: its exit code, or -1 when it
    // did not show its window or did not end.
    int RunAndClose(const vornrun::RunOptions& options) const
    {
        vornrun::VornProcess program(*s_session, options);
        if (!program.Start() || !program.WaitForWindow(kProgramWaitMs) || !program.RequestClose())
            return -1;
        int code = -1;
        return program.WaitForExit(kProgramWaitMs, &code) ? code : -1;
    }

    std::string Settings() const { return m_wd.Read("vrn.x"); }

    static inline std::unique_ptr<vtest::XSession> s_session;
    WorkDir m_wd { "program" };
};

}
