// One copy per settings folder, on the built program, whatever the first copy is doing:
// showing a box, stopped, or flooded with hand-offs that never finish; and no hand-off to
// or from a stranger, whose socket waits where the program would look for the running copy.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "program_fixture.h"

namespace {

using namespace vorn::test;
using namespace vorn::test::faults;

// A unix socket at path, connected or listening; closed with the object.
class Socket {
public:
    explicit Socket(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Socket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Socket(Socket&& other) noexcept
        : m_fd(other.m_fd)
    {
        other.m_fd = -1;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    static sockaddr_un Address(const std::string& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        return address;
    }
    static Socket Listening(const std::string& path)
    {
        Socket s(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0));
        sockaddr_un address = Address(path);
        if (bind(s.m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s.m_fd, 16) != 0)
            return Socket();
        return s;
    }
    static Socket Connected(const std::string& path)
    {
        Socket s(socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address = Address(path);
        if (connect(s.m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return Socket();
        return s;
    }
    int Fd() const { return m_fd; }
    bool Ok() const { return m_fd >= 0; }

    // What the other ends sent, over every connection waiting to be accepted.
    std::string ReceivedByAll() const
    {
        std::string bytes;
        int fd;
        while ((fd = accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK)) >= 0) {
            char buffer[4096];
            ssize_t n;
            while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
                bytes.append(buffer, size_t(n));
            close(fd);
        }
        return bytes;
    }

    // Sends bytes and reads until the other end hangs up or ms pass: what came back.
    std::string Ask(const std::string& bytes, int ms) const
    {
        (void)!send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        std::string answer;
        pollfd p { m_fd, POLLIN, 0 };
        char buffer[64];
        while (poll(&p, 1, ms) > 0) {
            ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            answer.append(buffer, size_t(n));
        }
        return answer;
    }

private:
    int m_fd;
};

class FolderClaimTest : public ClaimTest {
protected:
    void SetUp() override
    {
        ClaimTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_runtime = m_wd.File("runtime-shared");
        mkdir(m_runtime.c_str(), 0700);
    }

    // Both copies in one session: one runtime folder.
    RunOptions CopyOptions(const std::vector<std::string>& args, const std::string& log) const
    {
        RunOptions options = Options();
        options.args = args;
        options.outputFile = m_wd.File(log);
        options.env.push_back("XDG_RUNTIME_DIR=" + m_runtime);
        return options;
    }

    // Where the program looks for the copy of this folder in runtime: the socket named
    // after the folder's device and inode, in the program's own folder there.
    std::string SocketIn(const std::string& runtime) const
    {
        struct stat st {};
        stat(m_wd.Path().c_str(), &st);
        char name[64];
        std::snprintf(name, sizeof name, "%llx-%llx", (unsigned long long)st.st_dev, (unsigned long long)st.st_ino);
        return runtime + "/vorn-claim/" + name;
    }

    std::string m_runtime;
};

// The first copy's box (a path too long to take) runs a loop of its own: it answers there,
// and the handed file joins its playlist and plays.
TEST_F(FolderClaimTest, ASecondStartWhileTheFirstShowsABoxHandsItsFileOver)
{
    std::string tooLong = m_wd.File(std::string(300, 'x') + ".wav");
    VornProcess first(*s_session, CopyOptions({ tooLong }, "first.log"));
    ASSERT_TRUE(first.Start());
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgramWaitMs);
    while (first.ShownBoxes().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<unsigned long> boxes = first.ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u) << m_wd.Read("first.log");

    VornProcess second(*s_session, CopyOptions({ m_wd.File("c.wav") }, "second.log"));
    ASSERT_TRUE(second.Start());
    int code = -1;
    EXPECT_EQ(CloseBoxesUntilExit(second, &code), 0) << "the second start showed a window";
    EXPECT_EQ(code, 0) << m_wd.Read("second.log");

    first.RequestCloseOf(boxes.front());
    ASSERT_TRUE(first.WaitForWindow(kProgramWaitMs));
    ASSERT_TRUE(first.RequestClose());
    ASSERT_TRUE(first.WaitForExit(kProgramWaitMs, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Settings(), PlaylistSettings({ { m_wd.File("a.wav"), false }, { m_wd.File("b.wav"), false }, { m_wd.File("c.wav"), true } }));
}

// The close's save fails and its box is up: the closing copy has given the folder up, so a
// second start in that moment becomes the next copy with its file, whatever the box does,
// and its own close saves that file.
TEST_F(FolderClaimTest, ASecondStartDuringTheClosesSaveBoxBecomesTheNextCopy)
{
    RunOptions full = CopyOptions({}, "first.log");
    full.fileSizeLimit = 16;
    VornProcess first(*s_session, full);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.WaitForWindow(kProgramWaitMs));
    ASSERT_TRUE(first.RequestClose());
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgramWaitMs);
    while (first.ShownBoxes().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<unsigned long> boxes = first.ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "the failed save showed no box: " << m_wd.Read("first.log");

    VornProcess second(*s_session, CopyOptions({ m_wd.File("c.wav") }, "second.log"));
    ASSERT_TRUE(second.Start());
    ASSERT_NE(second.WaitForWindow(kProgramWaitMs), 0u) << "the second start did not become the next copy: " << m_wd.Read("second.log");
    EXPECT_FALSE(second.HasExited());
    EXPECT_FALSE(first.HasExited()) << "the first copy's box went away by itself";

    first.RequestCloseOf(boxes.front());
    int code = -1;
    ASSERT_TRUE(first.WaitForExit(kProgramWaitMs, &code));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(second.RequestClose());
    ASSERT_TRUE(second.WaitForExit(kProgramWaitMs, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Settings(), PlaylistSettings({ { m_wd.File("a.wav"), false }, { m_wd.File("b.wav"), false }, { m_wd.File("c.wav"), true } }));
}

// A second start whose files cannot be read hands them over all the same, so that the
// running copy names them in its one box, says so on its own stderr, and ends with 0.
TEST_F(FolderClaimTest, ASecondStartOfUnreadableFilesSaysSoAndTheFirstShowsOneBox)
{
    VornProcess first(*s_session, CopyOptions({}, "first.log"));
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.WaitForWindow(kProgramWaitMs));
    VornProcess second(*s_session, CopyOptions({ m_wd.File("missing.wav"), m_wd.Path() }, "second.log"));
    ASSERT_TRUE(second.Start());
    int code = -1;
    ASSERT_TRUE(second.WaitForExit(kProgramWaitMs, &code));
    EXPECT_EQ(code, 0);
    std::string log = m_wd.Read("second.log");
    EXPECT_NE(log.find(m_wd.File("missing.wav") + ": 見つかりません"), std::string::npos) << log;
    EXPECT_NE(log.find(m_wd.Path() + ": ファイルではありません"), std::string::npos) << log;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgramWaitMs);
    while (first.ShownBoxes().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(first.ShownBoxes().size(), 1u) << "both refusals in one box";
    first.RequestCloseOf(first.ShownBoxes().front());
    ASSERT_TRUE(first.RequestClose());
    ASSERT_TRUE(first.WaitForExit(kProgramWaitMs, &code));
    EXPECT_EQ(Settings(), PlaylistSettings({ { m_wd.File("a.wav"), true }, { m_wd.File("b.wav"), false } })) << "the selection changed";
}

// A stopped copy cannot answer: the second start says so, on stderr and in one box, and
// ends without a window of its own; the first, woken, keeps the folder and its playlist.
TEST_F(FolderClaimTest, ASecondStartWhileTheFirstIsStoppedIsRefusedWithAMessage)
{
    VornProcess first(*s_session, CopyOptions({}, "first.log"));
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.WaitForWindow(kProgramWaitMs));
    ASSERT_TRUE(first.Signal(SIGSTOP));

    VornProcess second(*s_session, CopyOptions({ m_wd.File("c.wav") }, "second.log"));
    ASSERT_TRUE(second.Start());
    int code = -1;
    EXPECT_EQ(CloseBoxesUntilExit(second, &code), 1) << "one box says the first copy did not answer";
    EXPECT_EQ(code, 1);
    std::string log = m_wd.Read("second.log");
    EXPECT_NE(log.find("Vorn: このフォルダーで動いている Vorn が応答しません。 "
                       "渡そうとしたファイルは追加されていません。新しいウィンドウも開きません。"),
        std::string::npos)
        << log;

    ASSERT_TRUE(first.Signal(SIGCONT));
    // Still the folder's copy: a third start hands over to it.
    VornProcess third(*s_session, CopyOptions({ m_wd.File("c.wav") }, "third.log"));
    ASSERT_TRUE(third.Start());
    EXPECT_EQ(CloseBoxesUntilExit(third, &code), 0);
    EXPECT_EQ(code, 0) << m_wd.Read("third.log");
    ASSERT_TRUE(first.RequestClose());
    ASSERT_TRUE(first.WaitForExit(kProgramWaitMs, &code));
    EXPECT_EQ(Settings(), PlaylistSettings({ { m_wd.File("a.wav"), false }, { m_wd.File("b.wav"), false }, { m_wd.File("c.wav"), true } }));
    struct stat st;
    EXPECT_NE(lstat(SocketIn(m_runtime).c_str(), &st), 0) << "the first copy leaves its socket behind";
}

// Callers that connect and never finish, and one whose request has no end, are dropped in
// time; the window stays the folder's copy and takes the next start's file.
TEST_F(FolderClaimTest, CallersThatNeverFinishAreDroppedAndTheNextStartIsServed)
{
    VornProcess first(*s_session, CopyOptions({}, "first.log"));
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.WaitForWindow(kProgramWaitMs));
    std::string path = SocketIn(m_runtime);
    std::vector<Socket> silent;
    for (int i = 0; i < 40; i++) {
        silent.push_back(Socket::Connected(path));
        ASSERT_TRUE(silent.back().Ok()) << i;
    }
    Socket endless = Socket::Connected(path);
    ASSERT_TRUE(endless.Ok());
    std::string line = "file://" + m_wd.File("c.wav") + "\n";
    std::string flood;
    while (flood.size() < (2u << 20))
        flood += line;
    EXPECT_EQ(endless.Ask(flood, kProgramWaitMs), "") << "a request without an end is answered";

    VornProcess second(*s_session, CopyOptions({ m_wd.File("c.wav") }, "second.log"));
    ASSERT_TRUE(second.Start());
    int code = -1;
    EXPECT_EQ(CloseBoxesUntilExit(second, &code), 0);
    EXPECT_EQ(code, 0) << m_wd.Read("second.log");
    int descriptors = first.OpenDescriptors();
    ASSERT_TRUE(first.RequestClose());
    ASSERT_TRUE(first.WaitForExit(kProgramWaitMs, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Settings(), PlaylistSettings({ { m_wd.File("a.wav"), false }, { m_wd.File("b.wav"), false }, { m_wd.File("c.wav"), true } }));
    EXPECT_LT(descriptors, 100) << "held connections are not let go";
}

// A runtime folder that others may write is not used: a socket waiting there at the name
// the program would look for gets nothing, and the program runs with its own window.
TEST_F(FolderClaimTest, AStrangersSocketInASharedRuntimeFolderGetsNothing)
{
    std::string shared = m_wd.File("shared-runtime");
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir((shared + "/vorn-claim").c_str(), 0777), 0);
    ASSERT_EQ(chmod((shared + "/vorn-claim").c_str(), 0777), 0);
    Socket stranger = Socket::Listening(SocketIn(shared));
    ASSERT_TRUE(stranger.Ok());
    RunOptions options = CopyOptions({ m_wd.File("c.wav") }, "first.log");
    options.env.push_back("XDG_RUNTIME_DIR=" + shared);
    RunResult result = Run(options, CloseBy::CloseBox);
    EXPECT_TRUE(result.shown);
    EXPECT_EQ(result.exitCode, 0) << m_wd.Read("first.log");
    EXPECT_EQ(stranger.ReceivedByAll(), "");
    // The start's file is opened: it alone is marked.
    EXPECT_EQ(Settings(), PlaylistSettings({ { m_wd.File("a.wav"), false }, { m_wd.File("b.wav"), false }, { m_wd.File("c.wav"), true } }));
}

// Even in the program's own runtime folder (where only the superuser could listen or hold
// the lock beside it), a peer of another user is dropped on both sides: the program takes
// no file from it, and sends it none.
TEST_F(FolderClaimTest, APeerOfAnotherUserIsDroppedOnBothSides)
{
    RunOptions options = Options();
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can be another user in the program's runtime folder";
    if (std::string why = AsNobodyInTheFolder(options); !why.empty())
        GTEST_SKIP() << why;
    std::string runtime = m_wd.File("runtime");  // nobody's own, made by AsNobody
    std::string path = SocketIn(runtime);
    {
        VornProcess program(*s_session, options);
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.WaitForWindow(kProgramWaitMs)) << m_wd.Read("program.log");
        Socket caller = Socket::Connected(path);
        ASSERT_TRUE(caller.Ok());
        EXPECT_EQ(caller.Ask("file://" + m_wd.File("c.wav") + "\n\n", 2000), "") << "the program answered another user";
        ASSERT_TRUE(program.RequestClose());
        int code = -1;
        ASSERT_TRUE(program.WaitForExit(kProgramWaitMs, &code));
        EXPECT_EQ(code, 0);
    }
    std::string kept = Settings();
    EXPECT_EQ(kept.find("c.wav"), std::string::npos) << kept;

    // Root holds the folder's lock (nobody's lock file, as its copy left it: the write
    // lock of the byte after the file's guard, far past any data) and listens at its
    // socket, as a copy would.
    int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(fchown(lock, options.uid, options.gid), 0);
    struct flock claimByte {};
    claimByte.l_type = F_WRLCK;
    claimByte.l_whence = SEEK_SET;
    claimByte.l_start = INT64_MAX - 16;
    claimByte.l_len = 1;
    ASSERT_EQ(fcntl(lock, F_OFD_SETLK, &claimByte), 0);
    Socket stranger = Socket::Listening(path);
    ASSERT_TRUE(stranger.Ok());
    options.args = { m_wd.File("c.wav") };
    VornProcess second(*s_session, options);
    ASSERT_TRUE(second.Start());
    int code = -1;
    EXPECT_EQ(CloseBoxesUntilExit(second, &code), 1) << "one box says no copy answered";
    EXPECT_EQ(code, 1);
    EXPECT_EQ(stranger.ReceivedByAll(), "");
    close(lock);
    EXPECT_EQ(Settings(), kept);
}

}
