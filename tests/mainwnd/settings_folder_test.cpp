// The settings file's folder and file as others may change them while the main window
// runs: the start folder swapped with a link to another folder at every close, a read
// lock that another process holds on "vrn.x", a file system that is mounted read-only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "PlayerDlgProbe.h"
#include "mainwnd/PlayerDlg.h"
#include "tests/support/files/settings_text.h"
#include "tests/support/process/other_user.h"

namespace {

// Starts the main window in the current folder and closes it, which saves.
void StartAndClose(const std::function<void()>& whileOpen = nullptr)
{
    vorn::testing::ClearMessageBoxes();
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND) {
        if (whileOpen)
            whileOpen();
    });
}

bool IsLink(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The start folder and a link to another folder of the user's trade places, over and
// over, from the moment the window is up until its close has saved: each save must land
// in the folder the window started in, never in the link's.
TEST(StartFolder, ASwapRacingEveryCloseNeverRedirectsTheSave)
{
    WorkDir wd("swap");
    const std::string start = wd.File("start"), link = wd.File("link"), other = wd.File("other");
    ASSERT_EQ(mkdir(start.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    ASSERT_EQ(symlink(other.c_str(), link.c_str()), 0);
    const std::string otherText = vorn::test::SettingsText("0", "0", "0", { { "/elsewhere/kept.wav", true } });
    wd.Write("other/vrn.x", otherText);
    int swaps = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string text = vorn::test::SettingsText("0", "0", "0", { { "/elsewhere/" + std::to_string(round) + ".wav", false } });
        // The last close left it read-only, which only root writes through.
        std::filesystem::remove(wd.File("start/vrn.x"));
        wd.Write("start/vrn.x", text);
        std::filesystem::current_path(start);
        std::atomic<bool> stop { false };
        std::thread swapper;
        StartAndClose([&] {
            swapper = std::thread([&] {
                while (!stop) {
                    if (renameat2(AT_FDCWD, start.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0)
                        ++swaps;
                }
            });
        });
        stop = true;
        swapper.join();
        std::filesystem::current_path(wd.Path());
        if (IsLink(start)) {
            ASSERT_EQ(renameat2(AT_FDCWD, start.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
        }
        ASSERT_EQ(wd.Read("other/vrn.x"), otherText);
        ASSERT_EQ(wd.Read("start/vrn.x"), text);
        ASSERT_TRUE(vorn::testing::MessageBoxes().empty());
    }
    EXPECT_GT(swaps, 200) << "the folders hardly traded places";
}

// Anyone who may read "vrn.x" may lock it: such a lock is no open of Vorn's.
TEST(SettingsFile, AReadLockOfAnotherProcessHindersNeitherTheLoadNorTheSave)
{
    WorkDir wd("locked");
    const std::string before = vorn::test::SettingsText("0", "1", "0", {});
    wd.Write("vrn.x", before);
    chmod(wd.File("vrn.x").c_str(), 0444);
    chmod(wd.Path().c_str(), 0755);
    passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    bool asNobody = nobody && vorn::test::WhyNotAsUser(nobody->pw_uid, nobody->pw_gid).empty();
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t locker = fork();
    if (locker == 0) {
        close(release[1]);
        // Another user where root may become one; else another process of the same user.
        if (asNobody && !vorn::test::BecomeUser(nobody->pw_uid, nobody->pw_gid))
            _exit(2);
        int fd = open(wd.File("vrn.x").c_str(), O_RDONLY);
        struct flock everything {};
        everything.l_type = F_RDLCK;
        everything.l_whence = SEEK_SET;
        if (fd < 0 || fcntl(fd, F_OFD_SETLK, &everything) != 0)
            _exit(3);
        char c = 'x';
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    ASSERT_GT(locker, 0);
    close(ready[1]);
    close(release[0]);
    char c = 0;
    bool locked = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    int options[3] = { -1, -1, -1 };
    if (locked) {
        vorn::testing::ClearMessageBoxes();
        CPlayerDlg dlg;
        RunPlayer(dlg, [&](HWND) {
            options[0] = dlg.m_bAutoPlay;
            options[1] = dlg.m_bRandom;
            options[2] = dlg.m_bMinimize;
            dlg.m_bMinimize = 2;
        });
    }
    close(release[1]);
    int status = 0;
    waitpid(locker, &status, 0);
    ASSERT_TRUE(locked) << "the lock was not taken (exit " << WEXITSTATUS(status) << ")";
    EXPECT_EQ(options[1], 1) << "the file was not read";
    EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
    EXPECT_EQ(wd.Read("vrn.x"), vorn::test::SettingsText("0", "1", "2", {}));
}

// A file system mounted read-only is its own reason, not a denied access.
TEST(SettingsFile, AReadOnlyFileSystemIsNamedInTheSaveBox)
{
    WorkDir wd("readonly");
    const std::string mounted = wd.File("ro");
    ASSERT_EQ(mkdir(mounted.c_str(), 0755), 0);
    if (mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a file system needs root (CAP_SYS_ADMIN) here";
    const std::string before = vorn::test::SettingsText("0", "0", "0", {});
    wd.Write("ro/vrn.x", before);
    bool readOnly = mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    if (readOnly) {
        std::filesystem::current_path(mounted);
        StartAndClose();
        std::filesystem::current_path(wd.Path());
    }
    std::string after = wd.Read("ro/vrn.x");
    umount2(mounted.c_str(), MNT_DETACH);
    ASSERT_TRUE(readOnly) << "the tmpfs could not be made read-only";
    EXPECT_EQ(after, before);
    ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
    EXPECT_EQ(vorn::testing::MessageBoxes()[0].text,
        "設定ファイル \"vrn.x\" を保存できませんでした。\n読み取り専用のファイルシステムなので、書き込めません。\n\n"
        "今回の変更は保存されていません。ファイルは以前の内容のまま残っています。");
}

}
