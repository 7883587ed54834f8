// The user's private folder and the lock files in it: which folder is taken, what another
// user (or an open folder) can make there is never used, and a lock file is removed only by
// its last open, never from under an open that is about to lock it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/crt/lock_file.h"
#include "platform/crt/private_folder.h"
#include "tests/support/files/temp_folder.h"

namespace {

using vorn::crt::UniqueFd;
namespace lock_file = vorn::crt::lock_file;

// Sets a variable for the scope of the object, as it was before afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

ino_t InodeOf(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 ? st.st_ino : 0;
}

ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class PrivateFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chmod(m_dir.Path().c_str(), 0700);
        mkdir(m_dir.File("runtime").c_str(), 0700);
        mkdir(m_dir.File("home").c_str(), 0700);
    }
    vorn::test::TempFolder m_dir { "vorn-private-folder" };
};

TEST_F(PrivateFolderTest, TheSessionsRuntimeFolderWhenItIsTheUsersAloneElseTheHomesCache)
{
    struct Case {
        const char* what;
        mode_t runtimeMode;  // 0: XDG_RUNTIME_DIR unset
        std::string expected;
    };
    for (const Case& c : { Case { "private runtime folder", 0700, "runtime/vorn-test" },
             Case { "runtime folder others may write", 0777, "home/.cache/vorn/test" },
             Case { "runtime folder with the sticky bit", 01777, "home/.cache/vorn/test" },
             Case { "no runtime folder", 0, "home/.cache/vorn/test" } }) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chmod(m_dir.File("runtime").c_str(), c.runtimeMode ? c.runtimeMode : 0700), 0);
        ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtimeMode ? m_dir.File("runtime") : "");
        ScopedEnv home("HOME", m_dir.File("home"));
        UniqueFd folder = vorn::crt::OpenPrivateFolder("test");
        ASSERT_TRUE(folder);
        EXPECT_EQ(InodeOf(folder.Get()), InodeOf(m_dir.File(c.expected)));
        struct stat st {};
        ASSERT_EQ(fstat(folder.Get(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
}

// The folder opened for name, as its inode, beside the inode then at expected.
void ExpectOpensAt(const char* name, const std::string& expected)
{
    UniqueFd folder = vorn::crt::OpenPrivateFolder(name);
    EXPECT_TRUE(folder) << name;
    EXPECT_EQ(InodeOf(folder.Get()), InodeOf(expected)) << name;
}

// A folder of Vorn's that is a link or open to others is not taken, nor a home others may
// write; the user's own ~/.cache may be a link to a folder of theirs.
TEST_F(PrivateFolderTest, NoFolderThatOthersMayHaveMadeOrReplaced)
{
    ScopedEnv runtime("XDG_RUNTIME_DIR", m_dir.File("runtime"));
    ScopedEnv home("HOME", m_dir.File("home"));
    mkdir(m_dir.File("elsewhere").c_str(), 0700);
    ASSERT_EQ(symlink(m_dir.File("elsewhere").c_str(), m_dir.File("runtime/vorn-linked").c_str()), 0);
    ExpectOpensAt("linked", m_dir.File("home/.cache/vorn/linked"));
    ASSERT_EQ(mkdir(m_dir.File("runtime/vorn-open").c_str(), 0700), 0);
    ASSERT_EQ(chmod(m_dir.File("runtime/vorn-open").c_str(), 0777), 0);
    ExpectOpensAt("open", m_dir.File("home/.cache/vorn/open"));

    ScopedEnv noRuntime("XDG_RUNTIME_DIR", "");
    ASSERT_EQ(chmod(m_dir.File("home/.cache/vorn/open").c_str(), 0777), 0);
    EXPECT_FALSE(vorn::crt::OpenPrivateFolder("open"));
    ASSERT_EQ(rename(m_dir.File("home/.cache").c_str(), m_dir.File("moved-cache").c_str()), 0);
    ASSERT_EQ(symlink(m_dir.File("moved-cache").c_str(), m_dir.File("home/.cache").c_str()), 0);
    ExpectOpensAt("linked", m_dir.File("moved-cache/vorn/linked"));
    ASSERT_EQ(chmod(m_dir.File("home").c_str(), 0777), 0);
    EXPECT_FALSE(vorn::crt::OpenPrivateFolder("linked"));
}

// Two opens of one lock file (two copies): the first to go leaves it to the other; the
// last removes it; an open of a name its last holder removed makes it anew.
TEST_F(PrivateFolderTest, ALockFileGoesWithItsLastOpenAndNeverFromUnderAnother)
{
    UniqueFd folder(open(m_dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string path = m_dir.File("a.lock");
    UniqueFd first = lock_file::OpenGuarded(folder.Get(), "a.lock");
    UniqueFd second = lock_file::OpenGuarded(folder.Get(), "a.lock");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(InodeOf(first.Get()), InodeOf(second.Get()));
    lock_file::RemoveIfLast(first.Get(), folder.Get(), "a.lock", 1);
    first.Reset();
    EXPECT_EQ(InodeOf(path), InodeOf(second.Get())) << "removed while another open held it";
    // One that only held its locks and let the guard go is no obstacle to the last.
    UniqueFd third = lock_file::OpenGuarded(folder.Get(), "a.lock");
    lock_file::Unguard(third.Get());
    lock_file::RemoveIfLast(second.Get(), folder.Get(), "a.lock", 1);
    EXPECT_EQ(InodeOf(path), 0u) << "the last open left it";
    UniqueFd again = lock_file::OpenGuarded(folder.Get(), "a.lock");
    ASSERT_TRUE(again);
    EXPECT_EQ(InodeOf(path), InodeOf(again.Get()));
}

}
