// CFile: opening modes, reading and writing, share flags within and between processes,
// and the status calls with the read-only attribute.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "afxfile.h"
#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_folder.h"

namespace {

using vorn::test::PermissionsOf;
using vorn::test::ReadWholeFile;

// Each test gets its own fixture and so a fresh temporary folder, in which WriteRaw lays down
// starting bytes without going through CFile. The test then opens the file through CFile and
// checks the outcome from outside, with ReadWholeFile, access or PermissionsOf, so a CFile fault
// can't hide itself. Sharing is tried twice: between two CFile objects in this process, and
// through ProbeOpen, which runs a helper program and turns its exit code into the answer. The load
// and save flag sets below are the pair that most sharing and truncation checks play against each
// other.
class FileTest : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return m_dir + "/" + name; }
    void WriteRaw(const std::string& path, const std::string& bytes)
    {
        // The stream is a temporary, so it is flushed and closed when the statement ends, and no
        // handle is left to disturb the CFile opened next. Existing content is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    vorn::test::TempFolder m_folder { "vorn-file" };
    // Initialised from m_folder, so it must stay declared after it.
    const std::string m_dir { m_folder.Path() };
};

// Creates a missing file but keeps existing content. Two loads can be open together, as both only
// read; a load and a save exclude each other in either order, as each denies the writing that the
// save does.
constexpr UINT kLoadFlags = CFile::modeRead | CFile::modeCreate | CFile::modeNoTruncate
    | CFile::shareDenyWrite | CFile::typeBinary;
// Without modeNoTruncate the create empties an existing file.
constexpr UINT kSaveFlags = CFile::modeWrite | CFile::modeCreate | CFile::shareDenyWrite | CFile::typeBinary;

TEST_F(FileTest, CreateWithoutTruncateMakesAMissingFileAndKeepsAnExistingOne)
{
    std::string path = PathOf("vrn.x");
    {
        // The inner scope closes this file before WriteRaw rewrites it.
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), kLoadFlags));
        EXPECT_EQ(file.GetLength(), 0u);
    }
    EXPECT_EQ(access(path.c_str(), F_OK), 0);

    // The explicit length is needed because of the embedded NUL: without it the string would end
    // after "a". The \r\n would show any newline translation.
    WriteRaw(path, std::string("a\0b\r\n", 5));
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kLoadFlags));
    ASSERT_EQ(file.GetLength(), 5u);
    char buffer[16] = {};
    // Asking for 16 bytes of a 5-byte file returns 5; a short read at the end is no error.
    EXPECT_EQ(file.Read(buffer, 16), 5u);
    EXPECT_EQ(std::string(buffer, 5), std::string("a\0b\r\n", 5));
}

TEST_F(FileTest, CreateTruncatesAndWriteStoresTheBytesAsTheyStand)
{
    std::string path = PathOf("out");
    // 26 bytes against the 6 written later, so a missing truncation would leave a visible tail.
    WriteRaw(path, "old content that is longer");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kSaveFlags));
    file.Write("x\r\ny\r\n", 6);
    file.Flush();
    file.Close();
    EXPECT_EQ(ReadWholeFile(path), "x\r\ny\r\n");
}

TEST_F(FileTest, OpenFailsForAMissingFileWithoutCreateAndForAFolder)
{
    CFileException error;
    CFile file;
    EXPECT_FALSE(file.Open(PathOf("missing").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    // The same error object is passed again, so the second failure has to overwrite the first
    // one's cause.
    EXPECT_FALSE(file.Open(m_dir.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST_F(FileTest, ReadOnAWriteOpenAndWriteOnAReadOpenThrow)
{
    std::string path = PathOf("f");
    WriteRaw(path, "abc");
    CFile writer;
    // No modeCreate, so "abc" survives the open. The writer stays open to the end of the test, so
    // the reader below must not deny writing.
    ASSERT_TRUE(writer.Open(path.c_str(), CFile::modeWrite | CFile::shareDenyNone));
    char buffer[4];
    try {
        writer.Read(buffer, 3);
        ADD_FAILURE() << "Read on a write-only file succeeded";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::accessDenied);
        // The exception arrives as a pointer, and the catcher has to release it with Delete.
        e->Delete();
    }
    CFile reader;
    ASSERT_TRUE(reader.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    try {
        reader.Write("x", 1);
        ADD_FAILURE() << "Write on a read-only open succeeded";
    } catch (CFileException* e) {
        e->Delete();
    }
    EXPECT_EQ(ReadWholeFile(path), "abc");
}

// A second open is admitted only if neither side's share flags deny the access the other asks for,
// so the test runs both ways.
struct ShareCase {
    UINT first;
    UINT second;
    bool admitted;
};

// The fourth and sixth rows show the two-way rule: a writer denying write is followed by a reader
// in both, but the reader that itself denies write is refused because the first is already
// writing, while the one denying nothing gets in.
const ShareCase kShareCases[] = {
    { CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, true },
    { CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyWrite, false },
    { CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false },
    { CFile::modeWrite | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, false },
    { CFile::modeWrite | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyWrite, false },
    { CFile::modeWrite | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyNone, true },
    { CFile::modeRead | CFile::shareDenyNone, CFile::modeWrite | CFile::shareDenyNone, true },
    { CFile::modeReadWrite | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true },
    { CFile::modeRead | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false },
    { CFile::modeRead | CFile::shareDenyNone, CFile::modeRead | CFile::shareExclusive, false },
    { CFile::modeRead | CFile::shareDenyRead, CFile::modeRead | CFile::shareDenyNone, false },
    { CFile::modeWrite | CFile::shareDenyRead, CFile::modeWrite | CFile::shareDenyNone, true },
};

TEST_F(FileTest, ShareFlagsAdmitOrRefuseASecondOpen)
{
    std::string path = PathOf("shared");
    WriteRaw(path, "keep");
    for (const ShareCase& c : kShareCases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.first << " then " << c.second);
        // Both files go out of scope at the end of each pass, so no hold carries over into the
        // next row.
        CFile first;
        ASSERT_TRUE(first.Open(path.c_str(), c.first));
        CFile second;
        CFileException error;
        EXPECT_EQ(bool(second.Open(path.c_str(), c.second, &error)), c.admitted);
        if (!c.admitted) {
            EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
        }
    }
    // Once the first is closed, anything goes again.
    CFile again;
    // Asks for exclusive use, so a hold left over from any row would refuse it.
    EXPECT_TRUE(again.Open(path.c_str(), CFile::modeWrite | CFile::shareExclusive));
}

TEST_F(FileTest, ARefusedCreateLeavesTheContentAlone)
{
    std::string path = PathOf("vrn.x");
    WriteRaw(path, "saved");
    CFile reader;
    ASSERT_TRUE(reader.Open(path.c_str(), kLoadFlags));
    CFile writer;
    // The save flags would empty the file, so the refusal has to come before any truncation.
    EXPECT_FALSE(writer.Open(path.c_str(), kSaveFlags));
    reader.Close();
    EXPECT_EQ(ReadWholeFile(path), "saved");
}

// Gives the probe's exit code: 0 admitted, 1 refused, -1 if the shell did not exit normally. The
// path stands in single quotes, so it must contain none itself. The probe has ended on return and
// keeps no hold on the file.
int ProbeOpen(const std::string& path, UINT flags)
{
    std::string command = std::string(VORN_FILE_OPEN_PROBE) + " '" + path + "' " + std::to_string(flags);
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FileTest, AnotherProcessCannotWriteWhileOneHoldsTheFile)
{
    std::string path = PathOf("vrn.x");
    WriteRaw(path, "saved");
    {
        CFile writer;
        ASSERT_TRUE(writer.Open(path.c_str(), kSaveFlags));
        EXPECT_EQ(ProbeOpen(path, kSaveFlags), 1);
        EXPECT_EQ(ProbeOpen(path, kLoadFlags), 1);
    }
    {
        CFile reader;
        ASSERT_TRUE(reader.Open(path.c_str(), kLoadFlags));
        EXPECT_EQ(ProbeOpen(path, kLoadFlags), 0);
        EXPECT_EQ(ProbeOpen(path, kSaveFlags), 1);
    }
    // Admitted once both scopes above have closed their files.
    EXPECT_EQ(ProbeOpen(path, kSaveFlags), 0);
}

TEST_F(FileTest, StatusReportsTheReadOnlyBitFromTheWritePermissions)
{
    std::string path = PathOf("f");
    WriteRaw(path, "12345");
    // Fixes the starting mode, which would otherwise depend on the umask.
    chmod(path.c_str(), 0644);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
    EXPECT_EQ(status.m_size, 5);
    EXPECT_EQ(status.m_attribute & CFile::readOnly, 0);

    status.m_attribute |= CFile::readOnly;
    CFile::SetStatus(path.c_str(), status);
    // Setting the attribute takes the write bit from owner, group and others: 0644 becomes 0444.
    EXPECT_EQ(PermissionsOf(path), 0444u);
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
    EXPECT_EQ(status.m_attribute & CFile::readOnly, CFile::readOnly);

    status.m_attribute &= BYTE(~CFile::readOnly);
    CFile::SetStatus(path.c_str(), status);
    // The umask can only be read by setting it, so it is put back at once.
    mode_t mask = umask(0);
    umask(mask);
    // Clearing the attribute gives write back to all the umask allows, not the mode from before: a
    // umask of 0002 gives 0664, though the file began as 0644.
    EXPECT_EQ(PermissionsOf(path), 0666u & ~mask);
}

TEST_F(FileTest, StatusOfAFolderAndOfNothing)
{
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(m_dir.c_str(), status));
    EXPECT_EQ(status.m_attribute & CFile::directory, CFile::directory);
    EXPECT_FALSE(CFile::GetStatus(PathOf("missing").c_str(), status));
    EXPECT_FALSE(CFile::GetStatus("", status));
    try {
        // Where GetStatus returns false for a missing file, SetStatus throws.
        CFile::SetStatus(PathOf("missing").c_str(), status);
        ADD_FAILURE() << "SetStatus on a missing file succeeded";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

TEST_F(FileTest, RenameReplacesAReadOnlyFileWhole)
{
    std::string target = PathOf("vrn.x");
    std::string temp = PathOf("vrn.x.tmp");
    WriteRaw(target, "old");
    // The target's own read-only mode must not stop the replacement.
    chmod(target.c_str(), 0444);
    WriteRaw(temp, "new");
    CFile::Rename(temp.c_str(), target.c_str());
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_NE(access(temp.c_str(), F_OK), 0);
    CFile::Remove(target.c_str());
    EXPECT_NE(access(target.c_str(), F_OK), 0);
    try {
        CFile::Remove(target.c_str());
        ADD_FAILURE() << "Remove of a missing file succeeded";
    } catch (CFileException* e) {
        e->Delete();
    }
}

}
