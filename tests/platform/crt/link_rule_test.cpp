// Which links the file calls follow: a link is the user's to follow only when it is the
// user's own and no other user may write its folder; that holds for every link on the way,
// also one to a folder. A link refused so is neither opened, saved through, nor has its
// target's rights changed, and its message says why.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "afxpriv.h"
#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_folder.h"

namespace {

using vorn::test::PermissionsOf;
using vorn::test::ReadWholeFile;

// modeNoTruncate keeps the bytes of an existing file although modeCreate is set, so this first
// open leaves "old" in the target for the save to replace.
constexpr UINT kLoadFlags = CFile::modeRead | CFile::modeCreate | CFile::modeNoTruncate
    | CFile::shareDenyWrite | CFile::typeBinary;
constexpr UINT kSaveFlags = CFile::modeWrite | CFile::modeCreate | CFile::shareDenyWrite | CFile::typeBinary;

// Declared ahead because LinkCase holds a function that takes the fixture, while the fixture's
// base class is built on LinkCase.
class LinkRule;

struct LinkCase {
    const char* name;
    // Makes "links/vrn.x" lead to "mine/real.x".
    std::function<void(LinkRule&)> prepare;
    // Set where prepare hands a file to another user: lchown to a foreign owner takes root.
    bool needsRoot;
    // One answer for all three calls: the plain open, the save and SetStatus.
    bool followed;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const LinkCase& value, std::ostream* out)
{
    *out << value.name;
}

class LinkRule : public ::testing::TestWithParam<LinkCase> {
public:
    std::string PathOf(const std::string& name) const { return m_dir + "/" + name; }
    // The umask cuts the mode given to mkdir, so chmod sets it exactly. Under umask 022 a wanted
    // 0777 would end as 0755, and a case about an open folder would test a closed one.
    void Folder(const std::string& name, mode_t mode) const
    {
        ASSERT_EQ(mkdir(PathOf(name).c_str(), 0700), 0);
        ASSERT_EQ(chmod(PathOf(name).c_str(), mode), 0);
    }
    // The target is stored as written, and a relative one is resolved from the link's own folder:
    // "../mine/real.x" in links leads to mine/real.x.
    void Link(const std::string& target, const std::string& name) const
    {
        ASSERT_EQ(symlink(target.c_str(), PathOf(name).c_str()), 0);
    }
    // lchown changes a link itself, not what it leads to. A uid of -1 leaves the owner as it is,
    // so bGroupOnly changes the group alone.
    void GiveToNobody(const std::string& name, bool bGroupOnly = false) const
    {
        passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(lchown(PathOf(name).c_str(), bGroupOnly ? uid_t(-1) : nobody->pw_uid, nobody->pw_gid), 0);
    }

protected:
    // The target is the user's own, in a folder only they may write, so the outcome of a case
    // depends on the links alone.
    void SetUp() override
    {
        Folder("mine", 0755);
        std::ofstream(PathOf("mine/real.x"), std::ios::binary) << "old";
        chmod(PathOf("mine/real.x").c_str(), 0644);
    }

    vorn::test::TempFolder m_folder { "vorn-links" };
    // Initialised from m_folder, so it must stay declared after it.
    const std::string m_dir { m_folder.Path() };
};

std::string MessageOf(const CFileException& error)
{
    char text[256] = {};
    error.GetErrorMessage(text, sizeof text);
    return text;
}

// The three calls run on one link in turn. SetStatus comes last because, where the link is
// followed, it leaves the target read-only.
TEST_P(LinkRule, OpensSavesAndMarksThroughTheUsersOwnLinksOnly)
{
    const LinkCase& c = GetParam();
    if (c.needsRoot && (geteuid() != 0 || !getpwnam("nobody")))
        GTEST_SKIP() << "only root can make files of another user (nobody)";
    c.prepare(*this);
    // A failed ASSERT in a helper returns only from that helper, so the test has to ask before it
    // goes on with half a setup.
    if (HasFatalFailure())
        return;
    const std::string link = PathOf("links/vrn.x");
    const std::string refused = "ほかのユーザーが置き換えられるリンクなので、たどりませんでした。";

    CFile file;
    CFileException error;
    EXPECT_EQ(file.Open(link.c_str(), kLoadFlags, &error), c.followed ? TRUE : FALSE);
    if (!c.followed) {
        EXPECT_EQ(error.m_cause, CFileException::accessDenied);
        EXPECT_EQ(MessageOf(error), refused);
    }
    // Closed before the save, because shareDenyWrite denies writing to others while this file is
    // open.
    file.Close();

    CMirrorFile save;
    CFileException saveError;
    BOOL bOpened = save.Open(link.c_str(), kSaveFlags, &saveError);
    EXPECT_EQ(bOpened, c.followed ? TRUE : FALSE);
    if (bOpened) {
        save.Write("new", 3);
        save.Close();
    } else {
        EXPECT_EQ(MessageOf(saveError), refused);
    }

    bool bThrown = false;
    CFileStatus status;
    // Takes the write bits away: a followed link turns the target's 0644 into 0444, a refused one
    // leaves 0644.
    status.m_attribute = CFile::readOnly;
    try {
        CFile::SetStatus(link.c_str(), status);
    } catch (CFileException* e) {
        bThrown = true;
        e->Delete();
    }
    EXPECT_EQ(bThrown, !c.followed);

    EXPECT_EQ(ReadWholeFile(PathOf("mine/real.x")), c.followed ? "new" : "old");
    EXPECT_EQ(PermissionsOf(PathOf("mine/real.x")), c.followed ? 0444u : 0644u);
    struct stat st {};
    // lstat looks at the link itself. stat would report the target and could not show that a save
    // had put a plain file in the link's place.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

// In each entry the first flag is needsRoot and the second is followed.
std::vector<LinkCase> Cases()
{
    return {
        { "OwnLinkInOwnFolder",
            [](LinkRule& t) {
                t.Folder("links", 0755);
                t.Link("../mine/real.x", "links/vrn.x");
            },
            false, true },
        { "OwnChainOfLinksInOwnFolders",
            [](LinkRule& t) {
                // Two links on the way: links/vrn.x leads to links/folder/real.x, and links/folder
                // leads by an absolute path to mine. Both lie in a folder of mode 0755.
                t.Folder("links", 0755);
                t.Link(t.PathOf("mine"), "links/folder");
                t.Link("folder/real.x", "links/vrn.x");
            },
            false, true },
        { "OwnLinkInAFolderAnyoneMayWrite",
            [](LinkRule& t) {
                t.Folder("links", 0777);
                t.Link("../mine/real.x", "links/vrn.x");
            },
            false, false },
        { "OwnLinkInAStickyFolder",
            [](LinkRule& t) {
                // The sticky bit keeps other users from removing or renaming this link, yet the
                // folder is still one they may write, and that alone is enough for a refusal.
                t.Folder("links", 01777);
                t.Link("../mine/real.x", "links/vrn.x");
            },
            false, false },
        { "OwnLinkThroughAFolderLinkInAFolderAnyoneMayWrite",
            [](LinkRule& t) {
                // The last link lies in a closed folder; the refusal comes from shared/folder, a
                // link on the way that lies in a folder of mode 0777.
                t.Folder("links", 0755);
                t.Folder("shared", 0777);
                t.Link("../mine", "shared/folder");
                t.Link("../shared/folder/real.x", "links/vrn.x");
            },
            false, false },
        { "OwnLinkInAnotherUsersFolder",
            [](LinkRule& t) {
                t.Folder("links", 0755);
                t.Link("../mine/real.x", "links/vrn.x");
                // Given away after the link is made, and only the folder: the link in it still
                // belongs to the user.
                t.GiveToNobody("links");
            },
            true, false },
        { "OwnLinkInAFolderOfAGroupWithOtherUsers",
            [](LinkRule& t) {
                // Others have no write right here and the owner stays the user. Only the group's
                // write bit, with the group changed to nobody's, opens the folder.
                t.Folder("links", 0775);
                t.Link("../mine/real.x", "links/vrn.x");
                t.GiveToNobody("links", true);
            },
            true, false },
        { "AnotherUsersLinkInOwnFolder",
            [](LinkRule& t) {
                t.Folder("links", 0755);
                t.Link("../mine/real.x", "links/vrn.x");
                t.GiveToNobody("links/vrn.x");
            },
            true, false },
    };
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Links, LinkRule, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

}
