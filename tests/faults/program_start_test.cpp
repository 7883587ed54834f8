// The built program's start: its command line answered without a display, files named on
// it added to the playlist, the config folder a desktop launch asks for, and a machine
// with no Japanese font told so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "tests/support/process/child_process.h"

namespace {

using namespace vorn::test;
using namespace vorn::test::faults;

// Reads the file at a full path, in binary so that the bytes compare as they were saved. A file
// that cannot be opened gives an empty string, so a missing settings file shows up as a mismatch
// in the caller's comparison.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The search resumes one character after each match's start, so overlapping matches count too:
// "aa" is found twice in "aaa". An empty part would match at every position and at the end, four
// times in "abc".
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// A plain TEST, not the ProgramTest fixture, so it needs no X server and is not skipped where none
// is installed.
TEST(CommandLine, AnswersHelpAndVersionWithoutADisplay)
{
    // A single entry in out is the whole of stdout; several are fragments that must each occur in
    // it. An empty err means stderr must stay empty; otherwise it holds exactly one line.
    struct LineCase {
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> out;
        std::vector<std::string> err;
    };
    // The last case, with no arguments, fails at the display with exit code 1. That shows the
    // environment really has none, so the cases before it were answered without one.
    const LineCase cases[] = {
        { { "--help" }, 0, { "Usage: Vorn", "vrn.x", "--config-folder", "SDL_AUDIODRIVER", "VORN_AUDIO", "ファイルを追加" }, {} },
        { { "--version" }, 0, { std::string("Vorn ") + VORN_VERSION + "\n" }, {} },
        { { "a.wav", "--version" }, 0, { std::string("Vorn ") + VORN_VERSION + "\n" }, {} },
        { { "--bogus" }, 2, {}, { "unknown option \"--bogus\"" } },
        { {}, 1, {}, { "cannot open the display" } },
    };
    WorkDir wd("command-line");
    for (const LineCase& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args)
            shown += arg + " ";
        SCOPED_TRACE(shown);
        // The word after the script becomes $0, so the program's path is run and "$@" passes on
        // the case's arguments unsplit. Because of exec the shell is replaced, and the exit code
        // read below is the program's own.
        std::vector<std::string> argv = { "/bin/sh", "-c",
            "unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; exec \"$0\" \"$@\" >out 2>err", VornProcess::ProgramPath() };
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        vorn::test::ChildProcess program;
        ASSERT_TRUE(program.Start(argv, { wd.Path(), {}, -1, true }));
        ASSERT_TRUE(program.WaitForExit(kProgramWaitMs));
        EXPECT_EQ(program.ExitCode(), c.exitCode);
        std::string out = wd.Read("out"), err = wd.Read("err");
        for (const std::string& says : c.out)
            EXPECT_NE(out.find(says), std::string::npos) << says << " in:\n" << out;
        for (const std::string& says : c.err)
            EXPECT_NE(err.find(says), std::string::npos) << says << " in:\n" << err;
        if (c.out.size() == 1) {
            EXPECT_EQ(out, c.out[0]);
        }
        if (c.err.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(Count(err, "\n"), 1u) << "one line: " << err;
        }
        // The folder serves all the cases, so settings left behind by one would fail the later
        // ones as well.
        EXPECT_FALSE(std::filesystem::exists(wd.File("vrn.x")));
    }
}

class ProgramStart : public ProgramTest {};

TEST_F(ProgramStart, FilesNamedOnTheCommandLineAreAddedAsFullPaths)
{
    std::filesystem::create_directories(m_wd.File("sub"));
    vorn::test::WriteToneWav(m_wd.File("sub/B.WAV"), 440, 100);
    m_wd.Write("c.mp3", "not a wav");
    RunOptions options = Options();
    // Out of order and relative to the work folder, so that the sorted full paths expected below
    // cannot come from the arguments as typed.
    options.args = { "b.wav", "sub/B.WAV", "c.mp3", "sub", "a.wav" };
    // Only the exit code is checked: message boxes are closed on the way and not counted here. The
    // settings are read after the program has ended.
    ASSERT_EQ(RunAndClose(options), 0) << m_wd.Read("program.log");
    // The drop's rules: .wav in any case, folders and other files refused, sorted by name;
    // the files taken are the selection, as files opened with Vorn are.
    EXPECT_EQ(Settings(), vorn::test::SettingsText("0", "0", "0",
        { { m_wd.File("a.wav"), true }, { m_wd.File("b.wav"), true }, { m_wd.File("sub/B.WAV"), true } }));
}

TEST_F(ProgramStart, TheConfigFolderOptionKeepsTheSettingsInTheUsersConfigFolder)
{
    struct FolderCase {
        const char* title;
        std::vector<std::string> env;
        std::string folder;
    };
    // The second case sets the variable to an empty string, which must lead to the folder under
    // HOME just as a missing one would.
    const FolderCase cases[] = {
        { "XDG_CONFIG_HOME, made with its parents", { "XDG_CONFIG_HOME=" + m_wd.File("cfg/deep") }, m_wd.File("cfg/deep/vorn") },
        { "no XDG_CONFIG_HOME: ~/.config", { "XDG_CONFIG_HOME=", "HOME=" + m_wd.File("home") }, m_wd.File("home/.config/vorn") },
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.title);
        RunOptions options = Options();
        options.env.insert(options.env.end(), c.env.begin(), c.env.end());
        options.args = { "--config-folder", "a.wav" };
        ASSERT_EQ(RunAndClose(options), 0) << m_wd.Read("program.log");
        EXPECT_FALSE(std::filesystem::exists(m_wd.File("vrn.x"))) << "not in the folder it was started in";
        EXPECT_EQ(Contents(c.folder + "/vrn.x"), vorn::test::SettingsText("0", "0", "0", { { m_wd.File("a.wav"), true } }));
    }

    SCOPED_TRACE("the next desktop start finds its playlist there");
    // Builds on the first case of the loop, whose run left a.wav marked in cfg/deep/vorn. This run
    // adds b.wav, and the mark moves to it.
    RunOptions options = Options();
    options.env.push_back("XDG_CONFIG_HOME=" + m_wd.File("cfg/deep"));
    options.args = { "--config-folder", "b.wav" };
    ASSERT_EQ(RunAndClose(options), 0) << m_wd.Read("program.log");
    EXPECT_EQ(Contents(m_wd.File("cfg/deep/vorn/vrn.x")),
        vorn::test::SettingsText("0", "0", "0", { { m_wd.File("a.wav"), false }, { m_wd.File("b.wav"), true } }));
}

TEST_F(ProgramStart, NoJapaneseFontIsToldOnceOnStderr)
{
    // Fontconfig sees only the Latin DejaVu faces.
    m_wd.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>"
            + m_wd.File("font-cache") + "</cachedir>\n</fontconfig>\n");
    RunOptions options = Options();
    // The font cache named in this configuration lies in the test's folder too, so the run does
    // not depend on fonts cached elsewhere.
    options.env.push_back("FONTCONFIG_FILE=" + m_wd.File("fonts.conf"));
    ASSERT_EQ(RunAndClose(options), 0) << m_wd.Read("program.log");
    EXPECT_EQ(Count(m_wd.Read("program.log"), "no Japanese font is installed"), 1u) << m_wd.Read("program.log");

    SCOPED_TRACE("with the machine's fonts, nothing is said");
    // With the first run's log gone, what is counted next can only come from the second run.
    std::filesystem::remove(m_wd.File("program.log"));
    ASSERT_EQ(RunAndClose(Options()), 0);
    EXPECT_EQ(Count(m_wd.Read("program.log"), "Japanese font"), 0u) << m_wd.Read("program.log");
}

}
