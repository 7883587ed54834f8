// The desktop's player controls on a private session bus: the names and properties, and
// the calls acting on what plays exactly as the buttons would.
#include "desktop_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tests/support/process/proc_readings.h"

namespace vorn::test::qt {
namespace {

using MprisTest = DesktopTest;

struct PropertyCase {
    const char* interface;
    const char* name;
    const char* reply;
};

TEST_F(MprisTest, NamesAndPropertiesWhileStopped)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    const PropertyCase cases[] = {
        { "org.mpris.MediaPlayer2", "Identity", "string \"Vorn\"" },
        { "org.mpris.MediaPlayer2", "DesktopEntry", "string \"vorn\"" },
        { "org.mpris.MediaPlayer2", "CanQuit", "boolean true" },
        { "org.mpris.MediaPlayer2", "CanRaise", "boolean true" },
        { "org.mpris.MediaPlayer2", "HasTrackList", "boolean false" },
        { "org.mpris.MediaPlayer2", "SupportedUriSchemes", "string \"file\"" },
        { "org.mpris.MediaPlayer2", "SupportedMimeTypes", "string \"audio/x-wav\"" },
        { "org.mpris.MediaPlayer2.Player", "PlaybackStatus", "string \"Stopped\"" },
        { "org.mpris.MediaPlayer2.Player", "CanPlay", "boolean true" },
        { "org.mpris.MediaPlayer2.Player", "CanGoNext", "boolean false" },
        { "org.mpris.MediaPlayer2.Player", "CanGoPrevious", "boolean false" },
        { "org.mpris.MediaPlayer2.Player", "CanPause", "boolean false" },
        { "org.mpris.MediaPlayer2.Player", "CanSeek", "boolean false" },
        { "org.mpris.MediaPlayer2.Player", "CanControl", "boolean true" },
        { "org.mpris.MediaPlayer2.Player", "Metadata", "array [\n      ]" },
    };
    for (const PropertyCase& c : cases) {
        std::string reply = s_bus->Property(kMpris, c.interface, c.name);
        EXPECT_NE(reply.find(c.reply), std::string::npos) << c.name << ":\n" << reply;
    }
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
}

TEST_F(MprisTest, PlayNextPreviousAndStopChangeWhatPlaysAsTheButtonsDo)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));

    // NEXT is disabled while stopped: the call presses nothing.
    EXPECT_FALSE(Player("Next").empty());
    EXPECT_TRUE(StaysSilent(400));
    EXPECT_TRUE(PropertyHas("PlaybackStatus", "Stopped"));
    EXPECT_TRUE(PropertyHas("CanGoNext", "boolean false")) << "NEXT was pressed while disabled";

    EXPECT_FALSE(Player("Play").empty());
    ASSERT_TRUE(WaitToHear({ 0 })) << "a.wav did not start";
    EXPECT_TRUE(PropertyHas("PlaybackStatus", "Playing"));
    EXPECT_TRUE(PropertyHas("Metadata", "string \"a.wav\""));
    EXPECT_TRUE(PropertyHas("Metadata", "string \"file://" + File("a.wav") + "\""));
    EXPECT_TRUE(PropertyHas("Metadata", "object path \"/"));
    EXPECT_TRUE(PropertyHas("CanGoNext", "boolean true"));
    EXPECT_TRUE(PropertyHas("CanPlay", "boolean true")) << "MPRIS asks CanPlay while a track plays";

    // PLAY is disabled while playing: a second Play does not restart the queue.
    Player("Play");
    Player("Next");
    ASSERT_TRUE(WaitToHear({ 0, 1 })) << "NEXT did not move to b.wav";
    EXPECT_TRUE(PropertyHas("Metadata", "string \"b.wav\""));

    Player("Previous");
    ASSERT_TRUE(WaitToHear({ 0, 1, 0 })) << "PRE did not move back to a.wav";

    Player("Stop");
    ASSERT_TRUE(WaitFor([&] { return PropertyHas("PlaybackStatus", "Stopped"); }));
    EXPECT_TRUE(StaysSilent(400));
    EXPECT_TRUE(PropertyHas("CanGoNext", "boolean false"));
    EXPECT_TRUE(PropertyHas("CanGoPrevious", "boolean false"));
    EXPECT_TRUE(PropertyHas("CanPlay", "boolean true"));
    EXPECT_TRUE(PropertyHas("Metadata", "array [\n      ]"));
    EXPECT_EQ(Heard(), (std::vector<int> { 0, 1, 0 }));

    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
}

// There is no pause: Pause and PlayPause while playing stop; PlayPause while stopped plays
// from the start of the queue again.
TEST_F(MprisTest, PauseAndPlayPauseStopWhilePlaying)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    Player("PlayPause");
    ASSERT_TRUE(WaitToHear({ 0 }));
    Player("PlayPause");
    ASSERT_TRUE(WaitFor([&] { return PropertyHas("PlaybackStatus", "Stopped"); }));
    EXPECT_TRUE(StaysSilent(300));
    Player("Pause");
    EXPECT_TRUE(StaysSilent(300)) << "Pause while stopped played";
    Player("PlayPause");
    ASSERT_TRUE(WaitToHear({ 0, 0 }));
    Player("Pause");
    ASSERT_TRUE(WaitFor([&] { return PropertyHas("PlaybackStatus", "Stopped"); }));
    EXPECT_TRUE(StaysSilent(300));
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
}

TEST_F(MprisTest, TitleChangeIsSignalledAsPropertiesChanged)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    vorn::test::ChildProcess monitor;
    ASSERT_TRUE(s_bus->Monitor(monitor, "type='signal',member='PropertiesChanged'", File("monitor.txt")));
    // dbus-monitor says it is listening by the name it was given.
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(File("monitor.txt")).find("NameAcquired") != std::string::npos; }));

    Player("Play");
    ASSERT_TRUE(WaitToHear({ 0 }));
    Player("Next");
    ASSERT_TRUE(WaitToHear({ 0, 1 }));
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(File("monitor.txt")).find("\"b.wav\"") != std::string::npos; }));
    std::string seen = ReadBytes(File("monitor.txt"));
    size_t a = seen.find("\"a.wav\"");
    size_t b = seen.find("\"b.wav\"");
    ASSERT_NE(a, std::string::npos) << seen;
    EXPECT_LT(a, b);
    // The change of title is one signal of the player's interface, with its metadata.
    size_t signal = seen.rfind("member=PropertiesChanged", b);
    ASSERT_NE(signal, std::string::npos);
    std::string last = seen.substr(signal, b - signal);
    EXPECT_NE(last.find("string \"org.mpris.MediaPlayer2.Player\""), std::string::npos) << last;
    EXPECT_NE(last.find("string \"Metadata\""), std::string::npos) << last;
    EXPECT_NE(last.find("string \"xesam:title\""), std::string::npos) << last;
    EXPECT_NE(seen.find("string \"PlaybackStatus\""), std::string::npos);
    EXPECT_NE(seen.find("string \"Playing\""), std::string::npos);
    monitor.Stop();
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
}

TEST_F(MprisTest, QuitClosesAsTheCloseBoxDoesAndSavesTheSettings)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    EXPECT_FALSE(s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Raise").empty());
    EXPECT_FALSE(s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit").empty());
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
    EXPECT_EQ(vorn.ExitCode(), 0);
    struct stat st {};
    ASSERT_EQ(stat(File("vrn.x").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u) << "the save leaves vrn.x read-only; it was not saved";
    EXPECT_FALSE(s_bus->HasOwner(kMpris));
}

TEST_F(MprisTest, WithoutABusTheProgramRunsAsBefore)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(vorn.Start({ ProgramPath() }, ProgramOptions(m_dir, "unix:path=" + File("no-bus"))));
    unsigned long window = s_x->FindClient("Vorn", kWaitMs);
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(s_bus->HasOwner(kMpris));
    s_x->RequestClose(window);
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
    EXPECT_EQ(vorn.ExitCode(), 0);
}

}
}

namespace vorn::test::qt {
namespace {

// The standard command-line client, as a user or a desktop's applet drives the player.
class PlayerctlTest : public DesktopTest {
protected:
    void SetUp() override
    {
        if (!vorn::test::SessionBus::PlayerctlInstalled())
            GTEST_SKIP() << "playerctl is not installed";
        DesktopTest::SetUp();
    }

    // playerctl -p vorn with these arguments: its output without the last line end; the
    // call is expected to succeed.
    std::string Ctl(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), { "-p", "vorn" });
        int exitCode = -1;
        std::string text = s_bus->Playerctl(arguments, &exitCode);
        EXPECT_EQ(exitCode, 0) << "playerctl " << arguments[2] << ": " << text;
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    bool StatusIs(const std::string& status) const
    {
        return WaitFor([&] { return Ctl({ "status" }) == status; });
    }
    std::string Metadata(const std::string& key) const { return Ctl({ "metadata", key }); }
};

TEST_F(PlayerctlTest, EachCommandActsOnWhatPlaysAndFollowSeesEachChange)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    vorn::test::ChildProcess followStatus;
    vorn::test::ChildProcess followTitle;
    ASSERT_TRUE(s_bus->FollowWithPlayerctl(followStatus, { "-p", "vorn", "status" }, File("status.txt")));
    // It prints the present status first.
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(File("status.txt")) == "Stopped\n"; })) << ReadBytes(File("status.txt"));

    EXPECT_EQ(Ctl({ "status" }), "Stopped");
    Ctl({ "play" });
    ASSERT_TRUE(WaitToHear({ 0 })) << "play did not start a.wav";
    EXPECT_TRUE(StatusIs("Playing"));
    EXPECT_EQ(Metadata("xesam:title"), "a.wav");
    EXPECT_EQ(Metadata("xesam:url"), "file://" + File("a.wav"));
    EXPECT_EQ(Metadata("mpris:length"), std::to_string(kToneMs * 1000));
    // The time heard of a.wav, in seconds: it moves on and stays within the file.
    double first = std::stod(Ctl({ "position" }));
    ASSERT_TRUE(WaitFor([&] { return std::stod(Ctl({ "position" })) > first; })) << "the position stood still at " << first;
    EXPECT_LE(std::stod(Ctl({ "position" })), kToneMs / 1000.0);
    // The title's follower prints the present title first; stopped, there is none to print.
    ASSERT_TRUE(s_bus->FollowWithPlayerctl(followTitle, { "-p", "vorn", "metadata", "xesam:title" }, File("title.txt")));
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(File("title.txt")) == "a.wav\n"; })) << ReadBytes(File("title.txt"));

    // There is no pause: pause stops, and play-pause toggles between PLAY and STOP.
    Ctl({ "pause" });
    EXPECT_TRUE(StatusIs("Stopped"));
    EXPECT_TRUE(StaysSilent(300));
    EXPECT_EQ(Ctl({ "position" }), "0.000000");
    Ctl({ "play-pause" });
    ASSERT_TRUE(WaitToHear({ 0, 0 }));
    Ctl({ "play-pause" });
    EXPECT_TRUE(StatusIs("Stopped"));
    EXPECT_TRUE(StaysSilent(300));

    Ctl({ "play" });
    ASSERT_TRUE(WaitToHear({ 0, 0, 0 }));
    Ctl({ "next" });
    ASSERT_TRUE(WaitToHear({ 0, 0, 0, 1 })) << "next did not move to b.wav";
    EXPECT_TRUE(WaitFor([&] { return Metadata("xesam:title") == "b.wav"; }));
    Ctl({ "previous" });
    ASSERT_TRUE(WaitToHear({ 0, 0, 0, 1, 0 })) << "previous did not move back to a.wav";
    Ctl({ "stop" });
    EXPECT_TRUE(StatusIs("Stopped"));
    EXPECT_TRUE(StaysSilent(300));
    EXPECT_EQ(Heard(), (std::vector<int> { 0, 0, 0, 1, 0 }));

    // Neither can be changed; a change is taken without an error and the value stays.
    Ctl({ "volume", "0.5" });
    EXPECT_EQ(Ctl({ "volume" }), "1.000000");
    EXPECT_FALSE(s_bus->Send("--dest=" + kMpris + " /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Set string:" + kPlayer
        + " string:Rate variant:double:2.0").empty());
    EXPECT_TRUE(PropertyHas("Rate", "double 1"));
    EXPECT_TRUE(PropertyHas("CanSeek", "boolean false"));

    // Every change of status and title came as a signal, in order.
    const std::string statuses = "Stopped\nPlaying\nStopped\nPlaying\nStopped\nPlaying\nStopped\n";
    const std::string titles = "a.wav\n\na.wav\n\na.wav\nb.wav\na.wav\n\n";
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(File("status.txt")) == statuses; })) << ReadBytes(File("status.txt"));
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(File("title.txt")) == titles; })) << ReadBytes(File("title.txt"));
    followStatus.Stop();
    followTitle.Stop();
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
}

// The properties that decide whether playerctl sends a command at all.
TEST_F(PlayerctlTest, TheActionsArePossibleWheneverTheyWouldDoSomething)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    const PropertyCase stopped[] = {
        { kPlayer.c_str(), "CanPlay", "boolean true" },
        { kPlayer.c_str(), "CanPause", "boolean false" },
        { kPlayer.c_str(), "CanGoNext", "boolean false" },
        { kPlayer.c_str(), "CanGoPrevious", "boolean false" },
    };
    for (const PropertyCase& c : stopped)
        EXPECT_TRUE(PropertyHas(c.name, c.reply)) << "stopped: " << c.name;
    Ctl({ "play" });
    ASSERT_TRUE(WaitToHear({ 0 }));
    const PropertyCase playing[] = {
        { kPlayer.c_str(), "CanPlay", "boolean true" },
        { kPlayer.c_str(), "CanPause", "boolean true" },
        { kPlayer.c_str(), "CanGoNext", "boolean true" },
        { kPlayer.c_str(), "CanGoPrevious", "boolean true" },
    };
    for (const PropertyCase& c : playing)
        EXPECT_TRUE(WaitFor([&] { return PropertyHas(c.name, c.reply); })) << "playing: " << c.name;
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
}

// The queue always wraps; only the random option's 1 shuffles. Neither is written from
// outside: playerctl says it could not.
TEST_F(PlayerctlTest, LoopStatusIsPlaylistAndShuffleIsTheRandomOption)
{
    struct OrderCase {
        const char* random;
        const char* shuffle;
    };
    for (OrderCase c : { OrderCase { "1", "On" }, OrderCase { "0", "Off" }, OrderCase { "2", "Off" } }) {
        SCOPED_TRACE(c.random);
        // The last close left it read-only, which only root writes through.
        std::filesystem::remove(File("vrn.x"));
        std::ofstream(File("vrn.x"), std::ios::binary) << vorn::test::SettingsText("0", c.random, "0", { { File("a.wav"), true } });
        vorn::test::ChildProcess vorn;
        ASSERT_TRUE(StartShown(vorn));
        EXPECT_EQ(Ctl({ "loop" }), "Playlist");
        EXPECT_EQ(Ctl({ "shuffle" }), c.shuffle);
        int exitCode = 0;
        std::string refused = s_bus->Playerctl({ "-p", "vorn", "shuffle", std::string(c.shuffle) == "On" ? "Off" : "On" }, &exitCode);
        EXPECT_NE(exitCode, 0) << refused;
        EXPECT_NE(refused.find("read-only"), std::string::npos) << refused;
        s_bus->Playerctl({ "-p", "vorn", "loop", "None" }, &exitCode);
        EXPECT_NE(exitCode, 0);
        EXPECT_EQ(Ctl({ "loop" }), "Playlist");
        EXPECT_EQ(Ctl({ "shuffle" }), c.shuffle);
        s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
        ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
        EXPECT_NE(ReadBytes(File("vrn.x")).find("[ Rand_Opt ] =\r\n" + std::string(c.random) + "\r\n"), std::string::npos)
            << "the option was changed from outside";
    }
}

// A selected file is gone, so PLAY fails with a box; what playerctl opens meanwhile waits
// for the box. After OK the opened file plays as a queue of one and starts again at its
// end; playerctl and the window agree on it, and stop stops it.
TEST_F(PlayerctlTest, AFileOpenedDuringAFailureBoxPlaysAfterIt)
{
    WriteSettings({ { File("a.wav"), false }, { File("b.wav"), false }, { File("c.wav"), true } });
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    std::remove(File("c.wav").c_str());
    Ctl({ "play" });
    ASSERT_NE(WaitForBox(vorn), 0u) << "the failed start showed no box";
    Ctl({ "open", "file://" + File("b.wav") });
    EXPECT_TRUE(StaysSilent(300)) << "the open was carried out under the box";
    EXPECT_EQ(Ctl({ "status" }), "Stopped");
    ASSERT_TRUE(AnswerOneBox(vorn));

    ASSERT_TRUE(WaitToHear({ 1 })) << "the opened b.wav did not play after the box";
    EXPECT_TRUE(StatusIs("Playing"));
    EXPECT_EQ(Metadata("xesam:title"), "b.wav");
    EXPECT_LE(std::stod(Ctl({ "position" })), kToneMs / 1000.0);
    // Its end starts it again, as another track.
    std::string track = Metadata("mpris:trackid");
    ASSERT_TRUE(WaitFor([&] { return Metadata("mpris:trackid") != track; })) << "the queue of one did not repeat";
    EXPECT_EQ(Metadata("xesam:title"), "b.wav");
    EXPECT_LE(std::stod(Ctl({ "position" })), kToneMs / 1000.0);
    Ctl({ "stop" });
    EXPECT_TRUE(StatusIs("Stopped"));
    EXPECT_TRUE(StaysSilent(300));
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
}

// PLAY with nothing selected starts nothing: the controls do not offer it, and playerctl
// does not send it; OpenUri is still taken.
TEST_F(PlayerctlTest, PlayIsNotOfferedWithNothingSelected)
{
    WriteSettings({ { File("a.wav"), false }, { File("b.wav"), false } });
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    EXPECT_TRUE(PropertyHas("CanPlay", "boolean false"));
    EXPECT_TRUE(PropertyHas("CanControl", "boolean true"));
    Ctl({ "open", "file://" + File("b.wav") });
    ASSERT_TRUE(WaitToHear({ 1 }));
    EXPECT_TRUE(WaitFor([&] { return PropertyHas("CanPlay", "boolean true"); }));
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
}

// Hundreds of OpenUri calls of a folder named like a WAV file: each is answered while the
// refusal's box is up, there is never more than one box, and memory stays where it was.
TEST_F(MprisTest, AFloodOfRefusedOpensIsAnsweredAtOnceWithOneBoxAtATime)
{
    constexpr int kCalls = 300;
    std::filesystem::create_directory(File("folder.wav"));
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    long before = vorn::test::ProcStatusKb(vorn.Pid(), "VmRSS");
    size_t most = 0;
    for (int i = 0; i < kCalls; i++) {
        // A reply that waited on the box would come after the time-out: none may.
        std::string reply = s_bus->Send("--reply-timeout=3000 --dest=" + kMpris + " /org/mpris/MediaPlayer2 " + kPlayer
            + ".OpenUri string:file://" + File("folder.wav"));
        ASSERT_FALSE(reply.empty()) << "call " << i << " was not answered";
        most = std::max(most, Boxes(vorn).size());
    }
    EXPECT_EQ(most, 1u) << "the refusals did not come to one box at a time";
    long after = vorn::test::ProcStatusKb(vorn.Pid(), "VmRSS");
    EXPECT_LT(after - before, 16 * 1024) << "memory grew from " << before << " kB to " << after << " kB";
    // The first call's box, then one for all that waited behind it, if any did: on a
    // loaded machine every call may be answered before the first box shows.
    EXPECT_TRUE(AnswerOneBox(vorn));
    if (WaitFor([&] { return !Boxes(vorn).empty(); }, 3000)) {
        EXPECT_TRUE(AnswerOneBox(vorn));
    }
    EXPECT_FALSE(WaitFor([&] { return !Boxes(vorn).empty(); }, 1000)) << "a third box";
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
}

}
}
