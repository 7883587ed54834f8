// The folder the built program started in, swapped while it runs, between two users: the
// one who runs it ("nobody") started it in a folder of its own inside a folder that
// another (root here) may write, and that other renames it away and puts a link to
// another folder of the user's in its place. The close saves into the folder the program
// started in, where it now is, and the link's target stays byte for byte as it was.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "folder_snapshot.h"
#include "program_fixture.h"

namespace {

using namespace vorn::test;
using namespace vorn::test::faults;

class StartFolderSwap : public ProgramTest {
protected:
    std::string MadeFor(const passwd& user, const std::string& name, mode_t mode) const
    {
        std::string path = m_wd.File(name);
        EXPECT_EQ(mkdir(path.c_str(), mode), 0);
        chmod(path.c_str(), mode);
        EXPECT_EQ(chown(path.c_str(), user.pw_uid, user.pw_gid), 0);
        return path;
    }
    void WriteFor(const passwd& user, const std::string& name, const std::string& text, mode_t mode) const
    {
        m_wd.Write(name, text);
        chmod(m_wd.File(name).c_str(), mode);
        EXPECT_EQ(chown(m_wd.File(name).c_str(), user.pw_uid, user.pw_gid), 0);
    }
};

TEST_F(StartFolderSwap, TheCloseSavesIntoTheFolderItStartedInAndNotThroughTheLink)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run the program as one user and swap its folder as another";
    RunOptions options = Options();
    if (std::string why = AsNobody(options); !why.empty())
        GTEST_SKIP() << why;
    const passwd nobody = *getpwnam("nobody");
    const std::string saved = TwoFilesSave(m_wd.Path()).saved;
    const std::string shared = m_wd.File("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    chmod(shared.c_str(), 0777);
    const std::string start = MadeFor(nobody, "shared/vic", 0700);
    const std::string music = MadeFor(nobody, "music", 0755);
    WriteFor(nobody, "shared/vic/vrn.x", saved + "not read back", 0644);
    WriteFor(nobody, "music/vrn.x", SettingsText("1", "1", "1", { { "/home/vic/Music/kept.wav", true } }), 0444);
    const FolderSnapshot musicBefore = Snapshot(music);

    options.workDir = start;
    RunResult result = Run(options, CloseBy::CloseBox, [&](VornProcess&, unsigned long) {
        ASSERT_EQ(rename(start.c_str(), (shared + "/vic-away").c_str()), 0);
        ASSERT_EQ(symlink(music.c_str(), start.c_str()), 0);
    });
    std::string log = m_wd.Read("program.log");
    ASSERT_TRUE(result.shown) << log;
    EXPECT_EQ(result.exitCode, 0) << log;
    EXPECT_EQ(result.boxes, 0) << log;
    EXPECT_EQ(Snapshot(music), musicBefore) << "the save went through the link";
    EXPECT_EQ(m_wd.Read("shared/vic-away/vrn.x"), saved) << "the folder it started in did not get the save";
}

}
