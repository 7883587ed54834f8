// "vrn.x" as a link, on the built program, between two users: the one who runs it and
// "nobody", who may plant links where a folder lets them. A link is saved through only when
// it is the user's own in a folder that no other user may write; any other is neither read
// through nor written through, and link and target stay as they were: bytes and rights.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "program_fixture.h"

namespace {

using namespace vorn::test;
using namespace vorn::test::faults;

class SettingsLink;

struct LinkCase {
    const char* name;
    // Makes the folder the program runs in, with its links; answers its path.
    std::function<std::string(SettingsLink&)> prepare;
    bool needsAnotherUser;
    bool savedThrough;
    // Replaces "vrn.x" by another user's link while the program runs.
    bool plantedWhileRunning;
};

void PrintTo(const LinkCase& value, std::ostream* out)
{
    *out << value.name;
}

class SettingsLink : public ProgramTest, public ::testing::WithParamInterface<LinkCase> {
public:
    std::string File(const std::string& name) const { return m_wd.File(name); }
    std::string Folder(const std::string& name, mode_t mode) const
    {
        std::string path = File(name);
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
        chmod(path.c_str(), mode);
        return path;
    }
    void Link(const std::string& target, const std::string& at) const { ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0); }
    void GiveToNobody(const std::string& path) const
    {
        passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    // The user's own file that a link leads to.
    std::string Target() const { return File("mine/real.x"); }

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
        Folder("mine", 0755);
        m_wd.Write("mine/real.x", m_previous);
        chmod(Target().c_str(), 0640);
    }
};

std::string LinkTargetOf(const std::string& link)
{
    char buffer[4096];
    ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, size_t(n));
}

TEST_P(SettingsLink, TheTargetIsSavedOnlyThroughTheUsersOwnLink)
{
    const LinkCase& c = GetParam();
    if (c.needsAnotherUser && (geteuid() != 0 || !getpwnam("nobody")))
        GTEST_SKIP() << "only root can make links and folders of another user (nobody)";
    std::string folder = c.prepare(*this);
    if (HasFatalFailure())
        return;
    std::string link = folder + "/vrn.x";
    std::string linkTarget = c.plantedWhileRunning ? Target() : LinkTargetOf(link);
    RunOptions options = Options();
    options.workDir = folder;
    RunResult result = Run(options, CloseBy::CloseBox, [&](VornProcess&, unsigned long) {
        if (!c.plantedWhileRunning)
            return;
        ASSERT_EQ(unlink(link.c_str()), 0);
        Link(Target(), link);
        GiveToNobody(link);
    });
    std::string log = m_wd.Read("program.log");
    ASSERT_TRUE(result.shown) << log;
    EXPECT_EQ(result.exitCode, 0) << log;
    // One box when the link is refused: at the start for reading, or at the close for the
    // save that a link planted since then stopped.
    EXPECT_EQ(result.boxes, c.savedThrough ? 0 : 1) << log;

    struct stat st {};
    ASSERT_EQ(stat(Target().c_str(), &st), 0);
    EXPECT_EQ(m_wd.Read("mine/real.x"), c.savedThrough ? m_saved : m_previous);
    EXPECT_EQ(st.st_mode & 07777, c.savedThrough ? 0440u : 0640u);
    struct stat linkState {};
    ASSERT_EQ(lstat(link.c_str(), &linkState), 0);
    EXPECT_TRUE(S_ISLNK(linkState.st_mode)) << "the link is still a link";
    EXPECT_EQ(LinkTargetOf(link), linkTarget);
}

std::vector<LinkCase> LinkCases()
{
    return {
        { "OwnLinkInOwnFolder",
            [](SettingsLink& t) {
                std::string folder = t.Folder("home", 0755);
                t.Link(t.Target(), folder + "/vrn.x");
                return folder;
            },
            false, true, false },
        { "AnotherUsersLinkInOwnFolder",
            [](SettingsLink& t) {
                std::string folder = t.Folder("home", 0755);
                t.Link(t.Target(), folder + "/vrn.x");
                t.GiveToNobody(folder + "/vrn.x");
                return folder;
            },
            true, false, false },
        { "OwnLinkInASharedStickyFolder",
            [](SettingsLink& t) {
                std::string folder = t.Folder("shared", 01777);
                t.Link(t.Target(), folder + "/vrn.x");
                return folder;
            },
            false, false, false },
        { "AnotherUsersLinkInASharedStickyFolder",
            [](SettingsLink& t) {
                std::string folder = t.Folder("shared", 01777);
                t.Link(t.Target(), folder + "/vrn.x");
                t.GiveToNobody(folder + "/vrn.x");
                return folder;
            },
            true, false, false },
        // The link to the file is the user's, but the folder on its way is another user's link.
        { "OwnLinkThroughAnotherUsersFolderLink",
            [](SettingsLink& t) {
                std::string folder = t.Folder("home", 0755);
                t.Link(t.File("mine"), folder + "/theirs");
                t.GiveToNobody(folder + "/theirs");
                t.Link(folder + "/theirs/real.x", folder + "/vrn.x");
                return folder;
            },
            true, false, false },
        { "PlantedWhileRunningInAnotherUsersFolder",
            [](SettingsLink& t) {
                std::string folder = t.Folder("theirs", 0755);
                t.GiveToNobody(folder);
                std::ofstream(folder + "/vrn.x", std::ios::binary) << t.m_previous;
                return folder;
            },
            true, false, true },
    };
}

INSTANTIATE_TEST_SUITE_P(Links, SettingsLink, ::testing::ValuesIn(LinkCases()),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

}
