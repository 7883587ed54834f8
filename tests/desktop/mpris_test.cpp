// The desktop's player controls on a private session bus: the names and properties, and
// the calls acting on what plays exactly as the buttons would.
#include "desktop_fixture.h"

namespace vorn::test::desktop {
namespace {

using MprisTest = DesktopTest;

// reply is a fragment to look for in the bus tool's printed answer. It carries the type word with
// the value, so a property sent with the wrong type fails as well as one with the wrong value.
struct PropertyCase {
    const char* interface;
    const char* name;
    const char* reply;
};

// Each property is asked for once while nothing plays. CanPlay is true while CanPause, CanGoNext
// and CanGoPrevious are false, which is how the buttons stand when stopped.
TEST_F(MprisTest, NamesAndPropertiesWhileStopped)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    // The expected empty Metadata holds the line break and the six spaces that the tool prints
    // inside an empty array, so this case depends on the print layout too.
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
    // EXPECT rather than ASSERT lets the loop go on, so one run names each property that is wrong,
    // with the full reply beside it.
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
    // The silence has to last a while, since a wrongly started track would be heard only some time
    // after the call has returned.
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
    // Next follows the second Play at once. Had that Play restarted the queue, another 0 would
    // stand before the 1 and the history would not be { 0, 1 }.
    Player("Next");
    ASSERT_TRUE(WaitToHear({ 0, 1 })) << "NEXT did not move to b.wav";
    EXPECT_TRUE(PropertyHas("Metadata", "string \"b.wav\""));

    Player("Previous");
    ASSERT_TRUE(WaitToHear({ 0, 1, 0 })) << "PRE did not move back to a.wav";

    Player("Stop");
    // The status is polled because the call may return before the player has stopped. The checks
    // after it rely on this wait.
    ASSERT_TRUE(WaitFor([&] { return PropertyHas("PlaybackStatus", "Stopped"); }));
    EXPECT_TRUE(StaysSilent(400));
    // From here the properties must be back at their values from before the first Play, the empty
    // Metadata included.
    EXPECT_TRUE(PropertyHas("CanGoNext", "boolean false"));
    EXPECT_TRUE(PropertyHas("CanGoPrevious", "boolean false"));
    EXPECT_TRUE(PropertyHas("CanPlay", "boolean true"));
    EXPECT_TRUE(PropertyHas("Metadata", "array [\n      ]"));
    // The whole history is compared once more, so a track that started after Stop would show as a
    // fourth entry.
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
    // From the stopped state PlayPause must start the queue; the same call is then sent again to
    // stop it.
    Player("PlayPause");
    ASSERT_TRUE(WaitToHear({ 0 }));
    Player("PlayPause");
    ASSERT_TRUE(WaitFor([&] { return PropertyHas("PlaybackStatus", "Stopped"); }));
    EXPECT_TRUE(StaysSilent(300));
    // Pause differs from PlayPause here: while stopped it must start nothing.
    Player("Pause");
    EXPECT_TRUE(StaysSilent(300)) << "Pause while stopped played";
    Player("PlayPause");
    // The second 0 shows that playing began again at a.wav. Going on from where the queue stood
    // would have to give the same track, but moving on would give { 0, 1 }.
    ASSERT_TRUE(WaitToHear({ 0, 0 }));
    Player("Pause");
    ASSERT_TRUE(WaitFor([&] { return PropertyHas("PlaybackStatus", "Stopped"); }));
    EXPECT_TRUE(StaysSilent(300));
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
}

// A monitor writes the bus signals to a file while two tracks play, and the text of that file is
// then searched for the order and the content of the signals.
TEST_F(MprisTest, TitleChangeIsSignalledAsPropertiesChanged)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartShown(vorn));
    vorn::test::ChildProcess monitor;
    ASSERT_TRUE(s_bus->Monitor(monitor, "type='signal',member='PropertiesChanged'", File("monitor.txt")));
    // dbus-monitor says it is listening by the name it was given.
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(File("monitor.txt")).find("NameAcquired") != std::string::npos; }));

    // Play comes only after the monitor is known to listen; a signal sent earlier would be missing
    // from the file.
    Player("Play");
    ASSERT_TRUE(WaitToHear({ 0 }));
    Player("Next");
    ASSERT_TRUE(WaitToHear({ 0, 1 }));
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(File("monitor.txt")).find("\"b.wav\"") != std::string::npos; }));
    std::string seen = ReadBytes(File("monitor.txt"));
    // The opening quote is part of the search, so the title "a.wav" matches but a file address
    // that merely ends in a.wav does not.
    size_t a = seen.find("\"a.wav\"");
    size_t b = seen.find("\"b.wav\"");
    ASSERT_NE(a, std::string::npos) << seen;
    EXPECT_LT(a, b);
    // The change of title is one signal of the player's interface, with its metadata.
    size_t signal = seen.rfind("member=PropertiesChanged", b);
    ASSERT_NE(signal, std::string::npos);
    // The piece runs from the last signal header before b.wav up to b.wav itself. The interface,
    // the Metadata key and the title key must all lie in it, which ties them to the same signal as
    // the new title.
    std::string last = seen.substr(signal, b - signal);
    EXPECT_NE(last.find("string \"org.mpris.MediaPlayer2.Player\""), std::string::npos) << last;
    EXPECT_NE(last.find("string \"Metadata\""), std::string::npos) << last;
    EXPECT_NE(last.find("string \"xesam:title\""), std::string::npos) << last;
    // The status is looked for in the whole output, since it may be sent in a signal other than
    // the one with the title.
    EXPECT_NE(seen.find("string \"PlaybackStatus\""), std::string::npos);
    EXPECT_NE(seen.find("string \"Playing\""), std::string::npos);
    monitor.Stop();
    s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
}

// Quit must go through the normal closing path: exit code 0, settings written, and the bus name
// given up.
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
    // The mask 0222 picks the write bits of owner, group and others. A mode of 0444 gives 0 here,
    // while 0644 would leave 0200 and fail.
    EXPECT_EQ(st.st_mode & 0222, 0u) << "the save leaves vrn.x read-only; it was not saved";
    EXPECT_FALSE(s_bus->HasOwner(kMpris));
}

// The program is given a bus address whose socket is never created. It must still show its window,
// and it is closed through the X session because there are no player controls to call.
TEST_F(MprisTest, WithoutABusTheProgramRunsAsBefore)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(vorn.Start({ ProgramPath() }, ProgramOptions(m_dir, "unix:path=" + File("no-bus"))));
    unsigned long window = s_x->FindClient("Vorn", kWaitMs);
    ASSERT_NE(window, 0u);
    // The test's own bus is still running, so this shows that the program did not register there
    // in place of the address it was given.
    EXPECT_FALSE(s_bus->HasOwner(kMpris));
    s_x->RequestClose(window);
    ASSERT_TRUE(vorn.WaitForExit(kWaitMs));
    EXPECT_EQ(vorn.ExitCode(), 0);
}

}
}
