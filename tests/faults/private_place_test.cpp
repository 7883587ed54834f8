// One copy per settings folder whatever another user has made where a runtime folder used
// to be looked for: the program keeps its claim in a folder of the user's alone, which no
// one else can have made or replaced; where there is none it says so and still runs no
// second copy in the folder. Its lock file goes with the last copy.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "program_fixture.h"
#include "tests/support/files/file_contents.h"

namespace {

using namespace vorn::test;
using namespace vorn::test::faults;

const char kNoPrivateFolderLine[] = "Vorn: Vorn が自分専用に使えるフォルダーがありません";

void SetEnv(RunOptions& options, const std::string& name, const std::string& value)
{
    std::erase_if(options.env, [&](const std::string& entry) { return entry.rfind(name + "=", 0) == 0; });
    options.env.push_back(name + "=" + value);
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

class PrivatePlaceTest : public ClaimTest {
protected:
    RunOptions Copy(RunOptions options, const std::vector<std::string>& args, const std::string& log) const
    {
        options.args = args;
        options.outputFile = m_wd.File(log);
        return options;
    }

    // A first copy, and a second start in its folder that hands c.wav over and ends with
    // no window: the first copy's close saves c.wav.
    void ExpectOneWindowWithTheSecondStartsFile(const RunOptions& options)
    {
        VornProcess first(*s_session, Copy(options, {}, "first.log"));
        ASSERT_TRUE(first.Start());
        ASSERT_TRUE(first.WaitForWindow(kProgramWaitMs)) << m_wd.Read("first.log");
        VornProcess second(*s_session, Copy(options, { m_wd.File("c.wav") }, "second.log"));
        ASSERT_TRUE(second.Start());
        int code = -1;
        EXPECT_EQ(CloseBoxesUntilExit(second, &code), 0) << "the second start showed a window";
        EXPECT_EQ(code, 0) << m_wd.Read("second.log");
        ASSERT_TRUE(first.RequestClose());
        ASSERT_TRUE(first.WaitForExit(kProgramWaitMs, &code));
        EXPECT_EQ(code, 0) << m_wd.Read("first.log");
        EXPECT_EQ(Settings(), PlaylistSettings({ { m_wd.File("a.wav"), false }, { m_wd.File("b.wav"), false }, { m_wd.File("c.wav"), true } }));
    }
};

// With no session runtime folder, what another user made at the name the program once
// used in /tmp (an open folder, or a link to one) neither lets a second copy run nor gets
// anything of the program's; the lock file and socket are gone once the copy has ended.
TEST_F(PrivatePlaceTest, APlantedRuntimeFolderInTmpLetsNoSecondCopyRun)
{
    RunOptions options = Options();
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can plant a folder as another user for nobody's copy";
    if (std::string why = AsNobodyInTheFolder(options); !why.empty())
        GTEST_SKIP() << why;
    SetEnv(options, "XDG_RUNTIME_DIR", "");
    const std::string planted = "/tmp/vorn-runtime-" + std::to_string(options.uid);
    struct stat st;
    if (lstat(planted.c_str(), &st) == 0)
        GTEST_SKIP() << planted << " is there already and is left alone";
    const std::string open = m_wd.File("open");
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    const std::string claims = m_wd.File("runtime") + "/.cache/vorn/claim";  // nobody's HOME
    for (bool bLink : { false, true }) {
        SCOPED_TRACE(bLink ? "a link to an open folder" : "an open folder");
        ASSERT_EQ(bLink ? symlink(open.c_str(), planted.c_str()) : mkdir(planted.c_str(), 0777), 0);
        ASSERT_EQ(chmod(planted.c_str(), 0777), 0);
        ExpectOneWindowWithTheSecondStartsFile(options);
        EXPECT_EQ(NamesIn(planted), std::vector<std::string> {});
        EXPECT_EQ(NamesIn(claims), std::vector<std::string> {}) << "the lock file or socket stayed";
        bLink ? unlink(planted.c_str()) : rmdir(planted.c_str());
        m_wd.Write("vrn.x", PlaylistSettings({ { m_wd.File("a.wav"), true }, { m_wd.File("b.wav"), false } }));
        ASSERT_EQ(chown(m_wd.File("vrn.x").c_str(), options.uid, options.gid), 0);
    }
}

// Neither the session's runtime folder nor the home folder is the user's alone: the first
// copy says so once, on stderr and in a box, and runs; a second start in its folder is
// refused with a box of its own and opens no window; the first copy's playlist stays its own.
TEST_F(PrivatePlaceTest, WithoutAPrivateFolderASecondCopyIsRefusedAndTheUserToldOnce)
{
    const std::string openHome = m_wd.File("open-home");
    ASSERT_EQ(mkdir(openHome.c_str(), 0777), 0);
    ASSERT_EQ(chmod(openHome.c_str(), 0777), 0);
    RunOptions options = Options();
    SetEnv(options, "XDG_RUNTIME_DIR", openHome);
    SetEnv(options, "HOME", openHome);

    VornProcess first(*s_session, Copy(options, {}, "first.log"));
    ASSERT_TRUE(first.Start());
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgramWaitMs);
    while (first.ShownBoxes().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<unsigned long> boxes = first.ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u) << m_wd.Read("first.log");
    first.RequestCloseOf(boxes.front());
    ASSERT_TRUE(first.WaitForWindow(kProgramWaitMs)) << m_wd.Read("first.log");

    VornProcess second(*s_session, Copy(options, { m_wd.File("c.wav") }, "second.log"));
    ASSERT_TRUE(second.Start());
    int code = -1;
    EXPECT_EQ(CloseBoxesUntilExit(second, &code), 1) << "one box, and no window: " << m_wd.Read("second.log");
    EXPECT_EQ(code, 1);

    ASSERT_TRUE(first.RequestClose());
    ASSERT_TRUE(first.WaitForExit(kProgramWaitMs, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(CountOf(m_wd.Read("first.log"), kNoPrivateFolderLine), 1u) << m_wd.Read("first.log");
    EXPECT_EQ(Settings(), PlaylistSettings({ { m_wd.File("a.wav"), true }, { m_wd.File("b.wav"), false } }));
    EXPECT_EQ(NamesIn(openHome), std::vector<std::string> {}) << "something was made in the open folder";
}

}
