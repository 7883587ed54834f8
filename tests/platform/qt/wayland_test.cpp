// With no X display but a Wayland compositor, the program starts on it natively; with
// neither, it says so and ends. The compositor is weston's headless backend, where it can
// be installed.
#include "desktop_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace vorn::test::qt {
namespace {

const char* const kWaylandPlugin = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so";

class WaylandTest : public DesktopTest {
protected:
    // A headless weston of the test's own, its socket in the test's runtime folder.
    bool StartCompositor()
    {
        vorn::test::ChildProcess::Options options;
        options.env = { { "XDG_RUNTIME_DIR", File("runtime") } };
        if (!m_weston.Start({ vorn::test::FindOnPath("weston"), "--backend=headless-backend.so", "--socket=wl-vorn", "--idle-time=0" }, options))
            return false;
        return WaitFor([&] {
            struct stat st {};
            return stat(File("runtime/wl-vorn").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
        });
    }

    // As a Wayland session starts it: no X display, and no platform chosen for Qt.
    vorn::test::ChildProcess::Options WaylandOptions(const std::string& waylandDisplay) const
    {
        vorn::test::ChildProcess::Options options = ProgramOptions(m_dir, s_bus->Address());
        options.env["DISPLAY"] = "";
        options.env["QT_QPA_PLATFORM"] = "";
        options.env["WAYLAND_DISPLAY"] = waylandDisplay;
        options.env["SDL_AUDIODRIVER"] = "dummy";
        options.quiet = false;
        return options;
    }

    vorn::test::ChildProcess m_weston;
};

TEST_F(WaylandTest, StartsNativelyUnderAWaylandCompositorAndPlays)
{
    if (vorn::test::FindOnPath("weston").empty())
        GTEST_SKIP() << "weston is not installed: no headless Wayland compositor to start under";
    if (access(kWaylandPlugin, R_OK) != 0)
        GTEST_SKIP() << "Qt's Wayland platform plugin is not installed (qt6-wayland)";
    ASSERT_TRUE(StartCompositor()) << "weston's headless backend did not come up";

    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(vorn.Start({ ProgramPath() }, WaylandOptions("wl-vorn")));
    ASSERT_TRUE(WaitFor([] { return s_bus->HasOwner(kMpris); })) << "the program did not start";
    // The window is built and works: PLAY plays, and the close path saves.
    Player("Play");
    ASSERT_TRUE(WaitFor([&] { return PropertyHas("PlaybackStatus", "Playing"); }));
    EXPECT_TRUE(PropertyHas("Metadata", "string \"a.wav\""));
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Raise");
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
    EXPECT_EQ(vorn.ExitCode(), 0);
    struct stat st {};
    ASSERT_EQ(stat(File("vrn.x").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u) << "the settings were not saved";
    m_weston.Stop();
}

TEST_F(WaylandTest, WithNeitherDisplayItSaysSoAndEnds)
{
    vorn::test::ChildProcess vorn;
    vorn::test::ChildProcess::Options options = WaylandOptions("");
    options.quiet = true;
    ASSERT_TRUE(vorn.Start({ ProgramPath() }, options));
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
    EXPECT_EQ(vorn.ExitCode(), 1);
    EXPECT_FALSE(s_bus->HasOwner(kMpris));
}

}
}
