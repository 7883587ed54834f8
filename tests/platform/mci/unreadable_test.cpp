// A file that is there but may not be read, by its own rights or its folder's, is
// reported as unreadable: not as missing, not as something other than a WAV file. Root
// reads everything, so the opens run in a child that has given up root.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "mmsystem.h"
#include "tests/support/process/other_user.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using namespace vorn::test;

constexpr uid_t kNobody = 65534;

// The open's error code as a child process that is not root sees it.
MCIERROR OpenAsUser(const std::string& path)
{
    pid_t child = fork();
    if (child == 0) {
        if (getuid() == 0 && !BecomeUser(kNobody, kNobody))
            _exit(255);
        MCI_OPEN_PARMS open {};
        open.lpstrElementName = path.c_str();
        MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, (DWORD_PTR)&open);
        _exit(error == MCIERR_FILE_READ ? 1 : error == MCIERR_FILE_NOT_FOUND ? 2 : error == MCIERR_INVALID_FILE ? 3 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    switch (WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
    case 1: return MCIERR_FILE_READ;
    case 2: return MCIERR_FILE_NOT_FOUND;
    case 3: return MCIERR_INVALID_FILE;
    default: return 0;
    }
}

TEST(MciUnreadable, AFileOrFolderWithoutRightsIsReportedAsUnreadable)
{
    // A user runs the opens as itself; root gives itself up first, where it may.
    if (getuid() == 0) {
        if (std::string why = WhyNotAsUser(kNobody, kNobody); !why.empty())
            GTEST_SKIP() << why;
    }
    TempDir dir;
    chmod(dir.Path("").c_str(), 0755);
    std::string closedFile = dir.Path("closed.wav");
    WriteNoiseWav(closedFile, { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 441, 1);
    chmod(closedFile.c_str(), 0000);
    std::string folder = dir.Path("locked");
    mkdir(folder.c_str(), 0755);
    std::string inLockedFolder = folder + "/a.wav";
    WriteNoiseWav(inLockedFolder, { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 441, 2);
    chmod(folder.c_str(), 0600);

    EXPECT_EQ(OpenAsUser(closedFile), MCIERROR(MCIERR_FILE_READ)) << "a file without read rights";
    EXPECT_EQ(OpenAsUser(inLockedFolder), MCIERROR(MCIERR_FILE_READ)) << "a file in a folder that cannot be entered";
    EXPECT_EQ(OpenAsUser(folder + "/missing.wav"), MCIERROR(MCIERR_FILE_READ)) << "nothing can be told about it";
    EXPECT_EQ(OpenAsUser(dir.Path("missing.wav")), MCIERROR(MCIERR_FILE_NOT_FOUND));
    chmod(folder.c_str(), 0755);
}

}
