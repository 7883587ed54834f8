// The sound server hangs while the built program plays through it: the close still ends
// the program promptly, the settings saved, without waiting for the server to wake.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "program_fixture.h"
#include "tests/support/sound_servers/sound_server.h"

namespace {

using namespace vorn::test::faults;
using namespace vorn::test;

// Plays a long tone from the built program through a sound server started in the work folder,
// freezes that server and asks the window to close. The order carries the test: the stream must be
// seen on the server before the freeze, or the close would meet no play in progress, and the thaw
// comes only once the wait for the exit has ended. The parameter picks the server, so the same
// steps run for PulseAudio and for PipeWire.
class StuckServer : public ProgramTest, public ::testing::WithParamInterface<ServerKind> { };

TEST_P(StuckServer, AStuckSoundServerDoesNotHoldUpTheExit)
{
    if (std::string why = SoundServer::WhyNotInstalled(GetParam()); !why.empty())
        GTEST_SKIP() << why;
    std::string serverDir = m_wd.File("pulse");
    mkdir(serverDir.c_str(), 0755);
    std::unique_ptr<SoundServer> owned = SoundServer::Make(GetParam(), serverDir);
    SoundServer& server = *owned;
    ASSERT_TRUE(server.Start()) << server.Log();
    vorn::test::WriteToneWav(m_wd.File("long.wav"), 440, 20000);
    // The first option turns auto-play on and the entry is selected, so play begins without a
    // click.
    m_wd.Write("vrn.x", vorn::test::SettingsText("1", "0", "0", { { m_wd.File("long.wav"), true } }));

    RunOptions options = Options();
    options.env = server.ClientEnvironment();
    options.env.insert(options.env.end(), { "VORN_AUDIO=pulse", "ASAN_OPTIONS=detect_leaks=0" });
    VornProcess program(*s_session, options);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow(kProgramWaitMs));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends on the first stream or after ten seconds; the assertion below tells the two apart.
    while (server.PlayingStreams() < 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(server.PlayingStreams(), 1) << "auto-play did not reach the server";

    server.Freeze();
    auto closed = std::chrono::steady_clock::now();
    ASSERT_TRUE(program.RequestClose());
    int code = -1;
    bool exited = program.WaitForExit(5000, &code);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closed).count();
    // Thawed before the assertions, since a failed one leaves the test at once and the server
    // would stay stopped.
    server.Thaw();
    ASSERT_TRUE(exited) << "the program waits on the stuck server";
    std::printf("closed in %.0f ms with the server stopped\n", ms);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Settings().empty()) << "the close did not save";
}

INSTANTIATE_TEST_SUITE_P(Servers, StuckServer, ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire),
    [](const ::testing::TestParamInfo<ServerKind>& info) { return ServerName(info.param); });

}
