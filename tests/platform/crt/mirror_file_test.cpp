// CFile's opens of what is not a plain file, and CMirrorFile's whole-or-nothing save: the
// new file beside the old, the old file's rights, links kept as links, nothing made through
// a link that leads nowhere, and the leftovers of saves that were killed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "afxpriv.h"
#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_folder.h"

namespace {

using vorn::test::PermissionsOf;
using vorn::test::ReadWholeFile;

constexpr UINT kLoadFlags = CFile::modeRead | CFile::modeCreate | CFile::modeNoTruncate
    | CFile::shareDenyWrite | CFile::typeBinary;
constexpr UINT kSaveFlags = CFile::modeWrite | CFile::modeCreate | CFile::shareDenyWrite | CFile::typeBinary;

class MirrorFileTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return m_dir + "/" + name; }
    // The rights are set after writing, since a file made by ofstream gets its mode from the
    // umask.
    void WriteRaw(const std::string& name, const std::string& bytes, mode_t mode = 0644) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        chmod(PathOf(name).c_str(), mode);
    }
    // Lists files, folders and links below the test's folder by relative path, so a stray
    // temporary file shows up in any comparison. Sorted because a folder is read in no fixed
    // order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir))
            names.push_back(entry.path().lexically_relative(m_dir).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Saves text as "vrn.x" in one CMirrorFile; the cause of the failure, or none.
    int Save(const std::string& text) const
    {
        CMirrorFile file;
        CFileException error;
        if (!file.Open(PathOf("vrn.x").c_str(), kSaveFlags, &error))
            return error.m_cause;
        // Open reports through its argument, but Write and Close throw, so both ways are turned
        // into one cause.
        try {
            file.Write(text.data(), UINT(text.size()));
            file.Close();
        } catch (CFileException* e) {
            // Copied first, because Delete frees the exception.
            int cause = e->m_cause;
            e->Delete();
            return cause;
        }
        return CFileException::none;
    }

    vorn::test::TempFolder m_folder { "vorn-mirror" };
    const std::string m_dir { m_folder.Path() };
};

TEST_F(MirrorFileTest, PipesFoldersAndDanglingLinksAreNotOpenedAndNothingIsMade)
{
    // An ordinary open of a pipe for reading waits for a writer, so an open that did not refuse
    // the pipe could hang here.
    ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(PathOf("folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink("nowhere/file", PathOf("dangling").c_str()), 0);
    struct Expected {
        const char* name;
        int cause;
    };
    // The dangling link leads into a folder that does not exist, hence badPath, while the pipe and
    // the folder exist and are denied.
    for (Expected e : { Expected { "pipe", CFileException::accessDenied }, Expected { "folder", CFileException::accessDenied },
             Expected { "dangling", CFileException::badPath } }) {
        SCOPED_TRACE(e.name);
        for (UINT flags : { kLoadFlags, kSaveFlags }) {
            CFile file;
            CFileException error;
            EXPECT_FALSE(file.Open(PathOf(e.name).c_str(), flags, &error));
            EXPECT_EQ(error.m_cause, e.cause);
        }
    }
    EXPECT_EQ(Names(), (std::vector<std::string> { "dangling", "folder", "pipe" }));
}

TEST_F(MirrorFileTest, LengthsBeyondFourGigabytesAreWhole)
{
    WriteRaw("big", "x");
    // Grows the file without writing its bytes. The length is 2^32 + 80, so one kept in 32 bits
    // would come out as 80.
    ASSERT_EQ(truncate(PathOf("big").c_str(), (4LL << 30) + 80), 0);
    CFile file;
    ASSERT_TRUE(file.Open(PathOf("big").c_str(), kLoadFlags));
    EXPECT_EQ(file.GetLength(), (4ULL << 30) + 80);
}

TEST_F(MirrorFileTest, ASaveReplacesTheFileWholeWithItsRights)
{
    // Fixes the rights of a newly made file: 0666 without 022 is 0644. The umask belongs to the
    // whole process, so it is put back at the end; the checks between are EXPECTs, which do not
    // leave early.
    mode_t mask = umask(022);
    EXPECT_EQ(Save("new"), CFileException::none);
    EXPECT_EQ(ReadWholeFile(PathOf("vrn.x")), "new");
    EXPECT_EQ(PermissionsOf(PathOf("vrn.x")), 0644u);

    // 0600 is not what the umask would give, so finding it after the save shows that the rights
    // came from the old file.
    WriteRaw("vrn.x", "old", 0600);
    EXPECT_EQ(Save("newer"), CFileException::none);
    EXPECT_EQ(ReadWholeFile(PathOf("vrn.x")), "newer");
    EXPECT_EQ(PermissionsOf(PathOf("vrn.x")), 0600u);
    EXPECT_EQ(Names(), (std::vector<std::string> { "vrn.x" }));
    umask(mask);
}

TEST_F(MirrorFileTest, ALinkStaysALinkAndItsTargetTakesTheSave)
{
    ASSERT_EQ(mkdir(PathOf("real").c_str(), 0755), 0);
    // 0640 differs from the 0644 of a new file under umask 022, so the rights are seen to come
    // from the link's target.
    WriteRaw("real/settings", "old", 0640);
    ASSERT_EQ(symlink("real/settings", PathOf("vrn.x").c_str()), 0);
    EXPECT_EQ(Save("new"), CFileException::none);
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("vrn.x")));
    EXPECT_EQ(ReadWholeFile(PathOf("real/settings")), "new");
    EXPECT_EQ(PermissionsOf(PathOf("real/settings")), 0640u);
    // No temporary file is left, neither beside the link nor beside its target.
    EXPECT_EQ(Names(), (std::vector<std::string> { "real", "real/settings", "vrn.x" }));
}

TEST_F(MirrorFileTest, AbortAndAFailedOpenLeaveTheOldFileAndNoStrays)
{
    WriteRaw("vrn.x", "old");
    {
        CMirrorFile file;
        ASSERT_TRUE(file.Open(PathOf("vrn.x").c_str(), kSaveFlags));
        file.Write("half", 4);
        // Gives the save up explicitly; the next block does the same by letting the object go
        // without Close. Only Close puts the new text in place.
        file.Abort();
    }
    {
        CMirrorFile file;
        ASSERT_TRUE(file.Open(PathOf("vrn.x").c_str(), kSaveFlags));
        file.Write("half", 4);
    }  // destroyed before Close
    EXPECT_EQ(ReadWholeFile(PathOf("vrn.x")), "old");
    EXPECT_EQ(Names(), (std::vector<std::string> { "vrn.x" }));

    ASSERT_EQ(unlink(PathOf("vrn.x").c_str()), 0);
    // The folder "gone" does not exist, so Open itself fails, and the link must remain the only
    // entry.
    ASSERT_EQ(symlink("gone/vrn.x", PathOf("vrn.x").c_str()), 0);
    EXPECT_EQ(Save("new"), CFileException::badPath);
    EXPECT_EQ(Names(), (std::vector<std::string> { "vrn.x" }));
}

TEST_F(MirrorFileTest, ASaveRemovesWhatKilledSavesLeftButNotWhatARunningOneWrites)
{
    // The name a save of this user takes for its new file: for user id 1000 it is "vrn.x.~1000".
    const std::string own = "vrn.x.~" + std::to_string(geteuid());
    WriteRaw("vrn.x", "old");
    WriteRaw(own, "left by a killed save");
    WriteRaw("vrn.x.~999999999-AbCdEf", "not a name a save of this user's makes");
    WriteRaw("vrn.x.tmp", "someone else's");
    EXPECT_EQ(Save("new"), CFileException::none);
    EXPECT_EQ(ReadWholeFile(PathOf("vrn.x")), "new");
    // In sorted order "vrn.x.tmp" comes before the names with "~", as 't' is the smaller byte.
    EXPECT_EQ(Names(), (std::vector<std::string> { "vrn.x", "vrn.x.tmp", "vrn.x.~999999999-AbCdEf" }));

    // A save running now holds the name open: the next one makes a name of its own beside.
    CFile running;
    // The first save removed this name, so modeCreate makes it again. The file stays open through
    // the next save, which is how a running save differs from a killed one.
    ASSERT_TRUE(running.Open(PathOf(own).c_str(), kSaveFlags));
    EXPECT_EQ(Save("newer"), CFileException::none);
    EXPECT_EQ(ReadWholeFile(PathOf("vrn.x")), "newer");
    std::vector<std::string> expected { "vrn.x", "vrn.x.tmp", "vrn.x.~999999999-AbCdEf", own };
    // The place of own depends on the user id: "vrn.x.~1000" sorts before
    // "vrn.x.~999999999-AbCdEf", other ids may not.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
}

}
