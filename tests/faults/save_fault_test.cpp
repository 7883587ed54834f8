// The save at the close fails, on the built program under an X server of the test's own:
// the file size limit is reached, neither the folder nor "vrn.x" is writable for the user
// who runs it, or the process is killed at each step of the save. The previous "vrn.x" is
// whole afterwards (or, once the new one has replaced it, the new one is), a close that
// was not killed says so in one box and completes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "program_fixture.h"
#include "save_steps.h"

namespace {

using namespace vorn::test;
using namespace vorn::test::faults;

class SaveFault : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const vorn::test::SaveTexts texts = vorn::test::TwoFilesSave(m_wd.Path());
        m_saved = texts.saved;
        m_previous = texts.previous;
        m_wd.Write("vrn.x", m_previous);
    }

    // A temporary file of a save, left behind.
    bool TempLeft() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_wd.Path())) {
            if (SaveWatch::IsTempName(entry.path().filename().string()))
                return true;
        }
        return false;
    }

    std::string m_saved;
    std::string m_previous;
};

TEST_F(SaveFault, ANormalCloseSavesTheNewFile)
{
    EXPECT_EQ(RunAndClose(Options()), 0);
    EXPECT_EQ(Settings(), m_saved);
    EXPECT_FALSE(TempLeft());
}

TEST_F(SaveFault, FileSizeLimitKeepsThePreviousFileAndTheCloseCompletes)
{
    RunOptions options = Options();
    options.fileSizeLimit = m_saved.size() / 2;
    RunResult result = Run(options, CloseBy::CloseBox);
    EXPECT_EQ(result.exitCode, 0) << m_wd.Read("program.log");
    EXPECT_EQ(result.boxes, 1) << "the failed save says so";
    EXPECT_EQ(Settings(), m_previous);
    EXPECT_FALSE(TempLeft()) << "a cut temporary file is left behind";
}

// Nobody answers a box when the session ends: the program says it on standard error.
TEST_F(SaveFault, OnASignalAFailedSaveWritesALineAndTheCloseCompletes)
{
    // As a user who may write neither the folder nor the file (a file size limit would cut
    // the line it writes as well).
    RunOptions options = Options();
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a file the program's user cannot write";
    if (std::string why = AsNobody(options); !why.empty())
        GTEST_SKIP() << why;
    RunResult result = Run(options, CloseBy::Term);
    std::string log = m_wd.Read("program.log");
    EXPECT_EQ(result.exitCode, 0) << log;
    EXPECT_EQ(result.boxes, 0);
    EXPECT_NE(log.find("Vorn: 設定ファイル \"vrn.x\" を保存できませんでした。 "
                       "ファイルまたはフォルダーへのアクセスが拒否されました。  今回の変更は保存されていません。"
                       "ファイルは以前の内容のまま残っています。\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(Settings(), m_previous);
    EXPECT_FALSE(TempLeft());
}

TEST_F(SaveFault, FolderNotWritableKeepsThePreviousFileAndTheCloseCompletes)
{
    RunOptions options = Options();
    if (geteuid() == 0) {
        // Root writes anywhere: run the program as a user who may not write here.
        if (std::string why = AsNobody(options); !why.empty())
            GTEST_SKIP() << why;
    } else {
        // A file of one's own is rewritten in place, however read-only its folder.
        GTEST_SKIP() << "only root can make a file the program's user cannot write";
    }
    RunResult result = Run(options, CloseBy::CloseBox);
    chmod(m_wd.Path().c_str(), 0755);
    EXPECT_EQ(result.exitCode, 0) << m_wd.Read("program.log");
    EXPECT_EQ(result.boxes, 1) << "the failed save says so";
    EXPECT_EQ(Settings(), m_previous);
    EXPECT_FALSE(TempLeft());
}

struct KillPoint {
    const char* name;
    SaveStep step;
    bool entering;  // killed as the call begins, else right after it returned
    bool replaced;  // the new file has replaced the old one by then
};

void PrintTo(const KillPoint& value, std::ostream* out)
{
    *out << value.name;
}

class KilledDuringTheSave : public SaveFault, public ::testing::WithParamInterface<KillPoint> { };

TEST_P(KilledDuringTheSave, LeavesOneWholeFileAndTheNextCloseSaves)
{
    const KillPoint& point = GetParam();
    {
        VornProcess program(*s_session, Options());
        SaveWatch watch;
        ASSERT_TRUE(program.StartTraced([&](const SyscallStop& stop) {
            std::optional<SaveStep> step = watch.Step(stop);
            return step == point.step && stop.entering == point.entering ? TrapAction::Kill : TrapAction::Continue;
        }));
        ASSERT_TRUE(program.WaitForWindow(kProgramWaitMs));
        ASSERT_TRUE(program.RequestClose());
        int code = 0;
        ASSERT_TRUE(program.WaitForExit(kProgramWaitMs, &code));
        ASSERT_TRUE(program.WasKilledByTrap()) << "the save never reached that step; exit code " << code;
    }
    EXPECT_EQ(Settings(), point.replaced ? m_saved : m_previous);

    EXPECT_EQ(RunAndClose(Options()), 0);
    EXPECT_EQ(Settings(), m_saved);
    EXPECT_FALSE(TempLeft());
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledDuringTheSave,
    ::testing::Values(KillPoint { "OpeningTheTemporaryFile", SaveStep::OpenTemp, true, false },
        KillPoint { "WithTheTemporaryFileOpen", SaveStep::OpenTemp, false, false },
        KillPoint { "WritingIt", SaveStep::WriteTemp, true, false },
        KillPoint { "WithItWritten", SaveStep::WriteTemp, false, false },
        KillPoint { "RenamingIt", SaveStep::RenameTemp, true, false },
        KillPoint { "WithItRenamed", SaveStep::RenameTemp, false, true },
        KillPoint { "MarkingItReadOnly", SaveStep::MarkReadOnly, true, true }),
    [](const ::testing::TestParamInfo<KillPoint>& info) { return std::string(info.param.name); });

}
