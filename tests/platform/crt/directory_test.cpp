// _getcwd and _chdir.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "afxcrt.h"

namespace {

// The current directory belongs to the whole process, so each test saves it and goes back.
class Directory : public ::testing::Test {
protected:
    void SetUp() override
    {
        char original[PATH_MAX];
        ASSERT_NE(getcwd(original, sizeof original), nullptr);
        m_original = original;
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/vorn-crt-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_temp = pattern;
    }
    void TearDown() override
    {
        // Leaves the temporary folder before removing it.
        EXPECT_EQ(chdir(m_original.c_str()), 0);
        rmdir(m_temp.c_str());
    }
    std::string m_original;
    std::string m_temp;
};

TEST_F(Directory, ChangesAndReportsTheCurrentDirectory)
{
    ASSERT_EQ(_chdir(m_temp.c_str()), 0);
    char buffer[256];
    ASSERT_EQ(_getcwd(buffer, 256), buffer);
    EXPECT_EQ(std::string(buffer), m_temp);
}

TEST_F(Directory, ChdirToAMissingFolderFailsAndStaysPut)
{
    EXPECT_EQ(_chdir((m_temp + "/missing").c_str()), -1);
    char buffer[256];
    ASSERT_NE(_getcwd(buffer, 256), nullptr);
    EXPECT_EQ(std::string(buffer), m_original);
}

TEST_F(Directory, GetcwdThatDoesNotFitLeavesAnEmptyBuffer)
{
    ASSERT_EQ(_chdir(m_temp.c_str()), 0);
    // The path is 20 characters long and cannot fit in 8 bytes. The old text shows that _getcwd
    // itself emptied the buffer.
    char buffer[8] = "garbage";
    EXPECT_EQ(_getcwd(buffer, 8), nullptr);
    EXPECT_STREQ(buffer, "");
}

}
