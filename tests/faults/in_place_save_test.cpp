// The save that rewrites "vrn.x" in place, on the built program: in a folder its user may
// not write, holding a "vrn.x" that user may. Killed at each step, the file reads back as
// the old playlist or the new one, never a mix; on a full file system (a small tmpfs in a
// mount namespace of the test's own) the old file stays whole and the close says so.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "program_fixture.h"
#include "save_steps.h"

namespace {

using namespace vorn::test;
using namespace vorn::test::faults;

// What a reader takes of the file: its bytes up to the first zero byte.
std::string AsRead(const std::string& bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

class InPlaceSave : public ProgramTest {
protected:
    // A mount namespace of the suite's own, made while the process has one thread, so that
    // the small file system of a test is seen by its program and by nothing else.
    static void SetUpTestSuite()
    {
        static const std::string problem = MakeNamespace();
        s_namespace = problem;
        ProgramTest::SetUpTestSuite();
    }

    // Why there is no namespace to mount in, or empty.
    static std::string MakeNamespace()
    {
        if (geteuid() != 0)
            return "only root can mount a small file system";
        if (unshare(CLONE_NEWNS) != 0)
            return std::string("no mount namespace: ") + std::strerror(errno);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts not private: ") + std::strerror(errno);
        return "";
    }

    // The program runs where it may rewrite "vrn.x" but make nothing beside it: as nobody
    // in a folder of root's, or as the user in a folder of its own made read-only. Why it
    // cannot, or empty.
    std::string PrepareFolder(const std::string& folder, const std::string& text, RunOptions& options)
    {
        std::ofstream(folder + "/vrn.x", std::ios::binary) << text;
        chmod((folder + "/vrn.x").c_str(), 0644);
        options.workDir = folder;
        if (geteuid() != 0) {
            EXPECT_EQ(chmod(folder.c_str(), 0555), 0);
            return "";
        }
        if (std::string why = AsNobody(options); !why.empty())
            return why;
        EXPECT_EQ(chown((folder + "/vrn.x").c_str(), options.uid, options.gid), 0);
        EXPECT_EQ(chmod(folder.c_str(), 0755), 0);
        return "";
    }

    void TearDown() override
    {
        for (const std::string& folder : m_folders)
            chmod(folder.c_str(), 0755);
    }

    std::string Folder(const std::string& name)
    {
        std::string path = m_wd.File(name);
        mkdir(path.c_str(), 0755);
        m_folders.push_back(path);
        return path;
    }

    static inline std::string s_namespace;
    std::vector<std::string> m_folders;
};

struct InPlaceKill {
    const char* name;
    SaveStep step;
    bool entering;
    bool replaced;  // the new playlist is what a reader finds by then
};

void PrintTo(const InPlaceKill& value, std::ostream* out)
{
    *out << value.name;
}

class KilledInPlace : public InPlaceSave, public ::testing::WithParamInterface<InPlaceKill> { };

TEST_P(KilledInPlace, LeavesTheOldOrTheNewPlaylistAndTheNextCloseSaves)
{
    const InPlaceKill& point = GetParam();
    // The previous text is longer than the new one (what follows the last line end is not
    // read), so that the rewrite leaves an old tail to cover.
    const SaveTexts texts = TwoFilesSave(m_wd.Path());
    const std::string& saved = texts.saved;
    const std::string& previous = texts.previous;
    std::string folder = Folder("fixed");
    RunOptions options = Options();
    if (std::string why = PrepareFolder(folder, previous, options); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_FALSE(HasFailure());
    std::string file = folder + "/vrn.x";
    auto read = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    {
        VornProcess program(*s_session, options);
        SaveWatch watch;
        ASSERT_TRUE(program.StartTraced([&](const SyscallStop& stop) {
            std::optional<SaveStep> step = watch.Step(stop);
            return step == point.step && stop.entering == point.entering ? TrapAction::Kill : TrapAction::Continue;
        }));
        ASSERT_TRUE(program.WaitForWindow(kProgramWaitMs));
        ASSERT_TRUE(program.RequestClose());
        int code = 0;
        ASSERT_TRUE(program.WaitForExit(kProgramWaitMs, &code));
        ASSERT_TRUE(program.WasKilledByTrap()) << "the save never reached that step; exit code " << code << "\n"
                                               << m_wd.Read("program.log");
    }
    std::string after = read();
    EXPECT_EQ(AsRead(after), point.replaced ? saved : previous);

    EXPECT_EQ(Run(options, CloseBy::CloseBox).exitCode, 0) << m_wd.Read("program.log");
    EXPECT_EQ(read(), saved) << "the next close cuts the file to its text";
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledInPlace,
    ::testing::Values(InPlaceKill { "OpeningTheFile", SaveStep::OpenInPlace, true, false },
        InPlaceKill { "WithTheFileOpen", SaveStep::OpenInPlace, false, false },
        InPlaceKill { "ReservingTheSpace", SaveStep::Reserve, true, false },
        InPlaceKill { "WithTheSpaceReserved", SaveStep::Reserve, false, false },
        InPlaceKill { "Rewriting", SaveStep::Rewrite, true, false },
        InPlaceKill { "WithItRewritten", SaveStep::Rewrite, false, true },
        InPlaceKill { "CuttingIt", SaveStep::Cut, true, true },
        InPlaceKill { "WithItCut", SaveStep::Cut, false, true },
        InPlaceKill { "SyncingIt", SaveStep::Sync, true, true },
        InPlaceKill { "WithItSynced", SaveStep::Sync, false, true },
        InPlaceKill { "MarkingItReadOnly", SaveStep::MarkReadOnly, true, true }),
    [](const ::testing::TestParamInfo<InPlaceKill>& info) { return std::string(info.param.name); });

// A 64 KiB file system, filled but for the old file: the new playlist is one entry longer
// and needs a block more than the old one holds.
TEST_F(InPlaceSave, AFullFileSystemKeepsTheOldFileWholeAndTheCloseSaysSo)
{
    if (!s_namespace.empty())
        GTEST_SKIP() << s_namespace;
    std::string folder = Folder("small");
    ASSERT_EQ(mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755"), 0) << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount { folder };

    // Entries whose files are gone are restored all the same, so they pad the old file to
    // one block exactly.
    const size_t kBlock = 4096;
    const size_t fixed = m_wd.Path().size() + 5;  // the marks, the slash, the line end
    const size_t longest = fixed + 104;
    const size_t added = fixed + std::string("a.wav").size();
    std::vector<vorn::test::SettingsEntry> entries;
    std::string previous = SettingsText("0", "0", "0", entries);
    auto addLine = [&](size_t length) {
        entries.push_back({ m_wd.File(std::string(length - fixed - 4, char('a' + entries.size() % 26)) + ".wav"), false });
        previous = SettingsText("0", "0", "0", entries);
    };
    while (kBlock - previous.size() >= longest + added)
        addLine(longest);
    if (kBlock - previous.size() > longest)
        addLine((kBlock - previous.size()) / 2);
    addLine(kBlock - previous.size());
    ASSERT_EQ(previous.size(), kBlock);
    RunOptions options = Options();
    if (std::string why = PrepareFolder(folder, previous, options); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_FALSE(HasFailure());
    options.args = { m_wd.File("a.wav") };
    {
        std::ofstream filler(folder + "/filler", std::ios::binary);
        std::string block(4096, 'x');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) { }
    }
    RunResult result = Run(options, CloseBy::Term);
    std::string log = m_wd.Read("program.log");
    EXPECT_EQ(result.exitCode, 0) << log;
    std::ifstream in(folder + "/vrn.x", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), previous);
    EXPECT_NE(log.find("Vorn: 設定ファイル \"vrn.x\" を保存できませんでした。 ディスクの空き容量が足りません。  "
                       "今回の変更は保存されていません。ファイルは以前の内容のまま残っています。\n"),
        std::string::npos)
        << log;
}

}
