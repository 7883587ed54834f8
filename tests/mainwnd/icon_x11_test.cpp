// ICON and the minimise after start-up on a real desktop: Xvfb with openbox, and another
// program's window (xmessage) next to the main window. The window manager's lists
// (_NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW) must show the main window iconified at
// the bottom and the other program's window active. Skipped where Xvfb, openbox or
// xmessage are not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "OwnWindows.h"
#include "PlayerDlgProbe.h"
#include "tests/support/desktop/x_session.h"
#include "tests/support/process/child_process.h"

namespace {

// One limit, in milliseconds, both for a whole run of the player and for waiting until the other
// program's window shows or is iconified.
constexpr int kWaitMs = 30000;

// Joins the entries with single spaces, in the set's text order and not by number: "128x128:0,255"
// comes before "16x16:0,255". The expected and the reported icon lists both pass through here, so
// they can be compared as plain strings. An empty set gives an empty string.
std::string Joined(const std::set<std::string>& entries)
{
    std::string text;
    for (const std::string& entry : entries)
        text += (text.empty() ? "" : " ") + entry;
    return text;
}

// The player's list of icon images, in a fixed order.
std::string Sorted(const std::string& list)
{
    // The set drops duplicates as well as sorting, so an image listed twice compares equal to one
    // listed once.
    std::set<std::string> entries;
    std::istringstream in(list);
    for (std::string entry; in >> entry;)
        entries.insert(entry);
    return Joined(entries);
}

// Reads the name=value lines that the player left behind. A file that cannot be opened gives an
// empty map. The tests look entries up with operator[], so a name that was not reported reads as
// an empty string.
std::map<std::string, std::string> ReadReport(const std::string& path)
{
    std::map<std::string, std::string> report;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first equals sign only, so a value may hold further ones. Lines without
        // one are passed over, and a repeated name keeps its last value.
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            report[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return report;
}

// Runs the player program in wd on the session's display and returns its report.
std::map<std::string, std::string> RunPlayerOn(const vorn::test::XSession& session, const WorkDir& wd, const std::string& mode)
{
    vorn::test::ChildProcess player;
    vorn::test::ChildProcess::Options options;
    options.workDir = wd.Path();
    options.quiet = true;
    options.env["DISPLAY"] = session.Display();
    // Makes Qt use its X11 plugin whatever platform the surrounding environment asks for; on
    // another plugin the window would not be a client of the session's display.
    options.env["QT_QPA_PLATFORM"] = "xcb";
    // SDL's dummy driver lets the player run on a machine without a sound device.
    options.env["SDL_AUDIODRIVER"] = "dummy";
    // A sanitizer build reports the D-Bus connection that the X11 plugin opens.
    options.env["LSAN_OPTIONS"] = "suppressions=" LEAK_SUPPRESSIONS ":print_suppressions=0";
    // These checks are EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value. After a failure the function still goes on and returns whatever report it
    // finds.
    EXPECT_TRUE(player.Start({ ICON_X11_PLAYER, mode }, options));
    // The report is read only after the player's exit, so that it is not caught half written.
    EXPECT_TRUE(player.WaitForExit(kWaitMs));
    EXPECT_EQ(player.ExitCode(), 0);
    return ReadReport(wd.File("report.txt"));
}

// What _NET_WM_ICON should hold for the program's icon, as the player reports it: every
// size of the icon file, each clear at its corner and opaque in the middle.
std::string ExpectedWmIcon()
{
    // For side 16 the entry is "16x16:0,255": the size, then 0 at the corner and 255 in the
    // middle. Collecting them in a set puts them in the same order as Sorted does.
    std::set<std::string> entries;
    for (int side : { 16, 24, 32, 48, 64, 128, 256 })
        entries.insert(std::to_string(side) + "x" + std::to_string(side) + ":0,255");
    return Joined(entries);
}

// The tests share one display and one xmessage window, while each test starts a player of its own.
// A test must therefore leave the foreign window open and not minimised for the next one.
class IconOnX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Leaving s_session null is the sign for SetUp to skip. A session that was made but did
        // not come up is kept instead, so that SetUp fails with its error text rather than
        // skipping.
        if (!vorn::test::XSession::Installed() || vorn::test::FindOnPath("xmessage").empty())
            return;
        s_session = std::make_unique<vorn::test::XSession>();
        if (!s_session->Ok())
            return;
        s_foreign = std::make_unique<vorn::test::ChildProcess>();
        vorn::test::ChildProcess::Options options;
        options.env["DISPLAY"] = s_session->Display();
        // The result of the start is not looked at here; if xmessage fails, FindClient in SetUp
        // returns 0 and fails each test.
        s_foreign->Start({ vorn::test::FindOnPath("xmessage"), "-title", "Foreign", "another program" }, options);
    }
    static void TearDownTestSuite()
    {
        // The client goes before the display that it is connected to.
        s_foreign.reset();
        s_session.reset();
    }

    void SetUp() override
    {
        if (!s_session)
            GTEST_SKIP() << "needs Xvfb, openbox and xmessage";
        ASSERT_TRUE(s_session->Ok()) << s_session->Error();
        // The start of xmessage does not wait for its window, so the wait is here. From the second
        // test on it also checks that the window is still there.
        ASSERT_NE(s_session->FindClient("Foreign", kWaitMs), 0u) << "xmessage did not show";
    }

    std::map<std::string, std::string> RunPlayer(const WorkDir& wd, const std::string& mode)
    {
        return RunPlayerOn(*s_session, wd, mode);
    }

    // Static because gtest makes a new fixture object for every test, while the session and the
    // foreign window must outlast them all.
    static inline std::unique_ptr<vorn::test::XSession> s_session;
    static inline std::unique_ptr<vorn::test::ChildProcess> s_foreign;
};

TEST_F(IconOnX11, IconMinimisesLowersAndActivatesTheOtherProgramsWindow)
{
    WorkDir wd("icon-x11");
    auto report = RunPlayer(wd, "icon");
    EXPECT_EQ(report["below"], "Foreign") << "the layer read the stacking list";
    EXPECT_EQ(report["settled"], "1");
    EXPECT_EQ(report["iconic"], "1");
    EXPECT_EQ(report["foreground"], "Foreign") << "the layer read the active window";
    EXPECT_EQ(report["x_active"], "Foreign");
    EXPECT_EQ(report["x_bottom"], "Vorn");
    EXPECT_EQ(report["x_iconic"], "1");
    // The styles' frame: caption and system menu, no minimise or maximise box, no sizing
    // border; the minimise function stays, for ICON. Openbox keeps its own minimise button
    // whatever a window asks ("don't let mwm hints kill any buttons"), as it keeps full
    // screen for every normal window; maximising and resizing it takes away, as the hints
    // and the fixed size say.
    EXPECT_EQ(report["x_frame"], "decor: border title menu func: move min close");
    std::set<std::string> actions;
    std::istringstream words(report["x_actions"]);
    for (std::string action; words >> action;)
        actions.insert(action);
    EXPECT_TRUE(actions.count("CLOSE") && actions.count("MOVE")) << report["x_actions"];
    for (const char* refused : { "RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT" })
        EXPECT_FALSE(actions.count(refused)) << refused << " in " << report["x_actions"];
    EXPECT_EQ(Sorted(report["x_icon"]), ExpectedWmIcon()) << "every size, clear at the corner and opaque in the middle";
    // Closed through WM_CLOSE, which saved.
    EXPECT_EQ(wd.Read("vrn.x"), SettingsWithOptions("0", "0", "0"));
}

TEST_F(IconOnX11, TheMinimiseOptionLeavesTheOtherWindowInFrontOnlyWhenItIsOne)
{
    struct StartCase {
        const char* value;
        const char* mode;
    };
    // The value 2 is there to catch a test for nonzero: it must behave like 0, and only 1 may
    // minimise.
    for (StartCase c : { StartCase { "1", "minimized" }, StartCase { "2", "normal" }, StartCase { "0", "normal" } }) {
        SCOPED_TRACE(c.value);
        WorkDir wd("minimize-x11");
        // The minimise option is the third argument; it must be on disk before the player starts.
        wd.Write("vrn.x", SettingsWithOptions("0", "0", c.value));
        auto report = RunPlayer(wd, c.mode);
        bool minimized = std::string(c.mode) == "minimized";
        EXPECT_EQ(report["settled"], "1");
        EXPECT_EQ(report["iconic"], minimized ? "1" : "0");
        EXPECT_EQ(report["foreground"], minimized ? "Foreign" : "Vorn");
        EXPECT_EQ(report["x_active"], minimized ? "Foreign" : "Vorn");
        // The two outcomes look at opposite ends of the stacking list: a minimised window must be
        // at the bottom, a normal one at the top.
        EXPECT_EQ(minimized ? report["x_bottom"] : report["x_top"], "Vorn");
        EXPECT_EQ(report["x_iconic"], minimized ? "1" : "0");
    }
}

TEST_F(IconOnX11, ARestoreRightAfterTheMinimiseLeavesIconWorking)
{
    WorkDir wd("icon-bounce-x11");
    auto report = RunPlayer(wd, "bounce");
    for (const char* bounce : { "bounce1_", "bounce2_" }) {
        SCOPED_TRACE(bounce);
        EXPECT_EQ(report[std::string(bounce) + "restored"], "1");
        EXPECT_EQ(report[std::string(bounce) + "iconic"], "0") << "the layer saw the window manager restore it";
    }
    // After both restores a further ICON must still send the window away, so no state left by a
    // bounce may block it.
    EXPECT_EQ(report["after_bounce_away"], "1");
}

TEST_F(IconOnX11, MoveInTheSystemMenuLetsTheWindowManagerMoveTheWindowByTheKeyboard)
{
    // Checked here and not in SetUp, so that a machine without xdotool skips this test alone.
    if (vorn::test::FindOnPath("xdotool").empty())
        GTEST_SKIP() << "needs xdotool";
    WorkDir wd("move-x11");
    auto report = RunPlayer(wd, "move");
    EXPECT_EQ(report["settled"], "1");
    EXPECT_EQ(report["menu_items"], "7") << "Move, Close, and the program's two separators, its file item and About item";
    EXPECT_EQ(report["keys"], "1");
    EXPECT_EQ(report["moved"], "1") << "right and down by the arrow keys";
}

// Each desk gets a display of its own: what lies below the main window is the point.
struct Desk {
    const char* name;
    bool foreignWindow;
    // Counts only when foreignWindow is set.
    bool foreignMinimised;
    const char* expectedActive;  // after each press; empty: no window is active
};

// Prepares what the desk asks for. A desk without a foreign window succeeds at once; otherwise
// false means that xmessage did not start, did not show or was not iconified in time. The caller
// owns the process, since the window must stay up while the player runs.
bool StartForeign(vorn::test::XSession& session, vorn::test::ChildProcess& foreign, const Desk& desk)
{
    if (!desk.foreignWindow)
        return true;
    vorn::test::ChildProcess::Options options;
    options.env["DISPLAY"] = session.Display();
    if (!foreign.Start({ vorn::test::FindOnPath("xmessage"), "-title", "Foreign", "another program" }, options))
        return false;
    unsigned long window = session.FindClient("Foreign", kWaitMs);
    // FindClient gives 0 on a time-out, which ends the expression before Iconify is asked to act
    // on it.
    return window && (!desk.foreignMinimised || session.Iconify(window, kWaitMs));
}

TEST(IconOnX11Desks, FivePressesInARowEachSendTheWindowIconicToTheBottom)
{
    if (!vorn::test::XSession::Installed() || vorn::test::FindOnPath("xmessage").empty())
        GTEST_SKIP() << "needs Xvfb, openbox and xmessage";
    const Desk desks[] = {
        { "a titled window below", true, false, "Foreign" },
        { "no other window", false, false, "" },
        { "only minimised windows", true, true, "" },
    };
    for (const Desk& desk : desks) {
        SCOPED_TRACE(desk.name);
        // Declared before the foreign process, so that at the end of each round the process is
        // destroyed first and its display after it.
        vorn::test::XSession session;
        ASSERT_TRUE(session.Ok()) << session.Error();
        vorn::test::ChildProcess foreign;
        ASSERT_TRUE(StartForeign(session, foreign, desk));
        WorkDir wd("icon-repeat-x11");
        auto report = RunPlayerOn(session, wd, "repeat");
        // All five presses happen in one run of the player, which reports them under names such as
        // "press3_away".
        for (int press = 1; press <= 5; ++press) {
            std::string key = "press" + std::to_string(press) + "_";
            SCOPED_TRACE(key);
            EXPECT_EQ(report[key + "restored"], "1") << "the taskbar brought it back before the press";
            EXPECT_EQ(report[key + "away"], "1");
            EXPECT_EQ(report[key + "iconic"], "1");
            EXPECT_EQ(report[key + "x_iconic"], "1");
            EXPECT_EQ(report[key + "x_bottom"], "Vorn");
            EXPECT_EQ(report[key + "x_active"], desk.expectedActive);
        }
    }
}

TEST(IconOnX11Desks, TheMinimiseOptionHoldsOnEveryStartAfterANormalRun)
{
    if (!vorn::test::XSession::Installed())
        GTEST_SKIP() << "needs Xvfb and openbox";
    // Alone on the desk: the root still names the last run's window, whose id the next
    // window gets again.
    vorn::test::XSession session;
    ASSERT_TRUE(session.Ok()) << session.Error();
    WorkDir wd("restart-x11");
    EXPECT_EQ(RunPlayerOn(session, wd, "normal")["settled"], "1");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        // The run before left the file read-only, as the program does.
        std::filesystem::permissions(wd.File("vrn.x"), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        ASSERT_TRUE(wd.Write("vrn.x", SettingsWithOptions("0", "0", "1")));
        auto report = RunPlayerOn(session, wd, "minimized");
        EXPECT_EQ(report["settled"], "1");
        EXPECT_EQ(report["iconic"], "1");
        EXPECT_EQ(report["x_iconic"], "1");
        EXPECT_EQ(report["x_bottom"], "Vorn");
        EXPECT_EQ(report["x_active"], "");
    }
}

}
