// "vrn.x" as the file system may hand it to the built program: unreadable, failing to read,
// a pipe, a huge sparse file, a link, private, in a folder only it may not write, next to
// planted and stale temporary files. Each case starts the program in a prepared folder,
// ends it by its close box, SIGTERM or SIGHUP, and compares the whole folder afterwards,
// byte for byte with rights, owners and links: either exactly the saved file changed, or
// nothing did. A file that could not be read says so once and is never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "folder_snapshot.h"
#include "program_fixture.h"
#include "save_steps.h"
#include "xdnd_drop.h"

namespace {

using namespace vorn::test;
using namespace vorn::test::faults;

// Fails every read of "vrn.x" with EIO, as a bad disk block would.
class ReadFault {
public:
    TrapAction At(const SyscallStop& stop)
    {
        if (stop.entering) {
            // A number the file had may name another file once it is closed: an event
            // descriptor of the loop, a font, a sound file.
            if (stop.number == SYS_close)
                m_fds.erase((long long)stop.args[0]);
            bool opensSettings = stop.number == SYS_openat && BaseName(stop.readString(stop.args[1])) == "vrn.x";
            bool readsSettings = stop.number == SYS_read && m_fds.count((long long)stop.args[0]);
            if (opensSettings || readsSettings)
                m_running[stop.thread] = stop.number;
            return TrapAction::Continue;
        }
        auto running = m_running.find(stop.thread);
        if (running == m_running.end())
            return TrapAction::Continue;
        long number = running->second;
        m_running.erase(running);
        if (number == SYS_openat && stop.result >= 0)
            m_fds[stop.result] = true;
        return number == SYS_read ? TrapAction::FailWithIoError : TrapAction::Continue;
    }

private:
    static std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
    std::map<pid_t, long> m_running;
    std::map<long long, bool> m_fds;
};

class SettingsFileCase;

struct Case {
    const char* name;
    // Builds the folder around the test's sound files; the previous settings text is given.
    std::function<void(SettingsFileCase&)> prepare;
    bool asNobody;
    // Where the save lands and with which rights; empty when the file must stay as it was.
    const char* savedAt;
    mode_t savedMode;
    bool readFault;
    // The save fails at the close: a box on the close box's way, a line on a signal's.
    bool failsAtClose { false };
};

void PrintTo(const Case& value, std::ostream* out)
{
    *out << value.name;
}

class SettingsFileCase : public ProgramTest, public ::testing::WithParamInterface<std::tuple<Case, CloseBy>> {
public:
    std::string File(const std::string& name) const { return m_wd.File(name); }
    void Write(const std::string& name, const std::string& bytes, mode_t mode) const
    {
        m_wd.Write(name, bytes);
        chmod(File(name).c_str(), mode);
    }
    void OwnByNobody(const std::string& name) const
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "only root can give a file to another user";
        passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(lchown(File(name).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    void OwnFolderByNobody() const
    {
        passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(chown(m_wd.Path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }

    std::string m_saved;
    std::string m_previous;

protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const vorn::test::SaveTexts texts = vorn::test::TwoFilesSave(m_wd.Path());
        m_saved = texts.saved;
        m_previous = texts.previous;
    }
};

// What the test itself keeps in the folder: the program's output, nobody's home.
const std::set<std::string> kSkipped = { "program.log", "runtime" };

TEST_P(SettingsFileCase, ChangesExactlyWhatTheSaveMayChange)
{
    const auto& [c, how] = GetParam();
    if (c.asNobody && geteuid() != 0)
        GTEST_SKIP() << "only root can prepare files of another user";
    RunOptions options = Options();
    if (std::string why = c.asNobody ? AsNobody(options) : ""; !why.empty())
        GTEST_SKIP() << why;
    c.prepare(*this);
    if (IsSkipped() || HasFatalFailure())
        return;
    FolderSnapshot expected = Snapshot(m_wd.Path(), kSkipped);
    if (c.savedAt) {
        EntryState& saved = expected[c.savedAt];
        saved.contents = ExtentsOf(m_saved);
        saved.size = (long long)m_saved.size();
        saved.mode = c.savedMode;
    }

    ReadFault fault;
    RunResult result = Run(options, how, nullptr,
        c.readFault ? SyscallTrap([&](const SyscallStop& stop) { return fault.At(stop); }) : SyscallTrap());
    std::string log = m_wd.Read("program.log");

    ASSERT_TRUE(result.shown) << log;
    EXPECT_EQ(result.exitCode, 0) << log;
    // A file kept unread says so once, at the start; a save that works says nothing.
    int expectedBoxes = c.savedAt || (c.failsAtClose && how != CloseBy::CloseBox) ? 0 : 1;
    EXPECT_EQ(result.boxes, expectedBoxes) << log;
    FolderSnapshot after = Snapshot(m_wd.Path(), kSkipped);
    for (const auto& [name, state] : expected) {
        auto found = after.find(name);
        if (found == after.end())
            ADD_FAILURE() << name << " is gone";
        else
            EXPECT_EQ(found->second, state) << name;
    }
    for (const auto& [name, state] : after) {
        if (!expected.count(name))
            ADD_FAILURE() << name << " was made: " << ::testing::PrintToString(state);
    }
}

std::vector<Case> Cases()
{
    return {
        { "UnreadableFile",
            [](SettingsFileCase& t) {
                t.OwnFolderByNobody();
                t.Write("vrn.x", t.m_previous, 0000);
                t.OwnByNobody("vrn.x");
            },
            true, nullptr, 0, false },
        { "InjectedReadError", [](SettingsFileCase& t) { t.Write("vrn.x", t.m_previous, 0644); }, false, nullptr, 0, true },
        { "PlantedTempLinkToAFile",
            [](SettingsFileCase& t) {
                t.Write("vrn.x", t.m_previous, 0644);
                t.Write("victim.txt", "the user's own file", 0644);
                ASSERT_EQ(symlink("victim.txt", t.File("vrn.x.tmp").c_str()), 0);
            },
            false, "vrn.x", 0444, false },
        { "PlantedDanglingTempLink",
            [](SettingsFileCase& t) {
                t.Write("vrn.x", t.m_previous, 0644);
                ASSERT_EQ(symlink("made-by-the-save", t.File("vrn.x.tmp").c_str()), 0);
            },
            false, "vrn.x", 0444, false },
        { "StaleTempFilesOfAnotherUser",
            [](SettingsFileCase& t) {
                t.Write("vrn.x", t.m_previous, 0644);
                t.Write("vrn.x.tmp", "stale", 0444);
                t.OwnByNobody("vrn.x.tmp");
                t.Write("vrn.x.~999999999-AbC123", "stale", 0600);
                t.OwnByNobody("vrn.x.~999999999-AbC123");
            },
            false, "vrn.x", 0444, false },
        { "AnotherUsersFileAtTheSavesOwnTempName",
            [](SettingsFileCase& t) {
                t.Write("vrn.x", t.m_previous, 0644);
                std::string temp = "vrn.x.~" + std::to_string(geteuid());
                t.Write(temp, "planted", 0666);
                t.OwnByNobody(temp);
            },
            false, "vrn.x", 0444, false },
        // Read as the user's own, its options and playlist would steer the program.
        { "AnotherUsersFileInASharedFolder",
            [](SettingsFileCase& t) {
                chmod(t.File("").c_str(), 01777);
                t.Write("vrn.x", t.m_previous, 0666);
                t.OwnByNobody("vrn.x");
            },
            false, nullptr, 0, false },
        // Replacing the name leaves the other name's file as it was.
        { "HardLinkInAFolderItMayWrite",
            [](SettingsFileCase& t) {
                t.Write("secret.txt", t.m_previous, 0644);
                ASSERT_EQ(link(t.File("secret.txt").c_str(), t.File("vrn.x").c_str()), 0);
            },
            false, "vrn.x", 0444, false },
        // Rewritten in place, the file would change under its other name too.
        { "HardLinkInAFolderItMayNotWrite",
            [](SettingsFileCase& t) {
                ASSERT_EQ(mkdir(t.File("mine").c_str(), 0700), 0);
                t.OwnByNobody("mine");
                t.Write("mine/secret.txt", "the user's own", 0400);
                t.OwnByNobody("mine/secret.txt");
                ASSERT_EQ(link(t.File("mine/secret.txt").c_str(), t.File("vrn.x").c_str()), 0);
            },
            true, nullptr, 0, false, true },
        { "ReadOnlyFolderWithAWritableFile",
            [](SettingsFileCase& t) {
                t.Write("vrn.x", t.m_previous, 0644);
                t.OwnByNobody("vrn.x");
            },
            true, "vrn.x", 0444, false },
        { "SymlinkedFile",
            [](SettingsFileCase& t) {
                ASSERT_EQ(mkdir(t.File("sub").c_str(), 0755), 0);
                t.Write("sub/real.x", t.m_previous, 0644);
                ASSERT_EQ(symlink("sub/real.x", t.File("vrn.x").c_str()), 0);
            },
            false, "sub/real.x", 0444, false },
        { "DanglingSymlink",
            [](SettingsFileCase& t) { ASSERT_EQ(symlink("gone/vrn.x", t.File("vrn.x").c_str()), 0); }, false, nullptr,
            0, false },
        { "PrivateFile", [](SettingsFileCase& t) { t.Write("vrn.x", t.m_previous, 0600); }, false, "vrn.x", 0400, false },
        { "Fifo", [](SettingsFileCase& t) { ASSERT_EQ(mkfifo(t.File("vrn.x").c_str(), 0644), 0); }, false, nullptr, 0,
            false },
        { "SparseFileOf4GiBAnd80Bytes",
            [](SettingsFileCase& t) {
                t.Write("vrn.x", t.m_previous, 0644);
                ASSERT_EQ(truncate(t.File("vrn.x").c_str(), (4LL << 30) + 80), 0);
            },
            false, nullptr, 0, false },
    };
}

INSTANTIATE_TEST_SUITE_P(Folders, SettingsFileCase,
    ::testing::Combine(::testing::ValuesIn(Cases()), ::testing::Values(CloseBy::CloseBox, CloseBy::Term, CloseBy::Hangup)),
    [](const ::testing::TestParamInfo<std::tuple<Case, CloseBy>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
    });

// A change of the run reaches the file however the program is asked to end.
class DropThenEnd : public ProgramTest, public ::testing::WithParamInterface<CloseBy> { };

TEST_P(DropThenEnd, SavesTheDroppedFile)
{
    vorn::test::WriteToneWav(m_wd.File("c.wav"), 660, 200);
    std::string before = vorn::test::SettingsText("0", "0", "0", { { m_wd.File("a.wav"), false } });
    m_wd.Write("vrn.x", before);
    bool dropped = false;
    RunResult result = Run(Options(), GetParam(), [&](VornProcess&, unsigned long window) {
        dropped = DropFiles(s_session->Display(), window, { m_wd.File("c.wav") }, kProgramWaitMs);
    });
    ASSERT_TRUE(dropped) << "the window did not take the drop";
    EXPECT_EQ(result.exitCode, 0) << m_wd.Read("program.log");
    EXPECT_EQ(result.boxes, 0);
    EXPECT_EQ(Settings(), vorn::test::SettingsText("0", "0", "0", { { m_wd.File("a.wav"), false }, { m_wd.File("c.wav"), false } }));
}

INSTANTIATE_TEST_SUITE_P(Ways, DropThenEnd,
    ::testing::Values(CloseBy::CloseBox, CloseBy::Term, CloseBy::Hangup, CloseBy::Interrupt),
    [](const ::testing::TestParamInfo<CloseBy>& info) { return std::string(NameOf(info.param)); });

// The X server goes away under the running program: Qt ends it, but not before the
// window has closed and saved the change of the run.
class DisplayLost : public ProgramTest { };

TEST_F(DisplayLost, SavesBeforeTheProgramEnds)
{
    vorn::test::XSession session;
    ASSERT_TRUE(session.Ok()) << session.Error();
    vorn::test::WriteToneWav(m_wd.File("c.wav"), 660, 200);
    m_wd.Write("vrn.x", vorn::test::SettingsText("0", "0", "0", { { m_wd.File("a.wav"), false } }));
    VornProcess program(session, Options());
    ASSERT_TRUE(program.Start());
    unsigned long window = program.WaitForWindow(kProgramWaitMs);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(DropFiles(session.Display(), window, { m_wd.File("c.wav") }, kProgramWaitMs));
    session.StopServer();
    ASSERT_TRUE(program.WaitForExit(kProgramWaitMs)) << m_wd.Read("program.log");
    EXPECT_EQ(Settings(), vorn::test::SettingsText("0", "0", "0", { { m_wd.File("a.wav"), false }, { m_wd.File("c.wav"), false } }))
        << m_wd.Read("program.log");
}

}
