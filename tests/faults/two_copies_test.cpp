// Two copies of the built program in the same folder, each started with its own playlist,
// both closing: "vrn.x" is afterwards one whole file written by one of them, never a mix.
// Once closed side by side, and once with one copy held at each step of its save while the
// other saves and ends.
#include <gtest/gtest.h>

#include "program_fixture.h"
#include "save_steps.h"

namespace {

using namespace vorn::test;
using namespace vorn::test::faults;

class TwoCopies : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        vorn::test::WriteToneWav(m_wd.File("c.wav"), 660, 200);
        m_first = vorn::test::SettingsText("1", "0", "0", { { m_wd.File("a.wav"), false }, { m_wd.File("b.wav"), false } });
        m_second = vorn::test::SettingsText("0", "1", "0",
            { { m_wd.File("a.wav"), true }, { m_wd.File("b.wav"), true }, { m_wd.File("c.wav"), true } });
    }

    // Starts a copy with "vrn.x" holding text and waits for its window; it has read the
    // file by then.
    bool StartWith(VornProcess& copy, const std::string& text, const SyscallTrap& trap = nullptr)
    {
        m_wd.Write("vrn.x", text);
        bool started = trap ? copy.StartTraced(trap) : copy.Start();
        return started && copy.WaitForWindow(kProgramWaitMs);
    }

    void ExpectOneWholeFile()
    {
        std::string settings = Settings();
        EXPECT_TRUE(settings == m_first || settings == m_second) << "vrn.x holds:\n" << settings;
    }

    // Each copy with a runtime folder of its own, as two users' copies would have: in one
    // session a second copy in the same folder would hand over to the first and end.
    vorn::test::RunOptions CopyOptions(const std::string& name) const
    {
        vorn::test::RunOptions options = Options();
        std::string runtime = m_wd.File("runtime-" + name);
        mkdir(runtime.c_str(), 0700);
        options.env.push_back("XDG_RUNTIME_DIR=" + runtime);
        return options;
    }

    std::string m_first;
    std::string m_second;
};

// A copy with auto-play on would start playing; the dummy driver makes that harmless.
TEST_F(TwoCopies, ClosedSideBySideLeaveOneWholeFile)
{
    for (int round = 0; round < 5; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        VornProcess first(*s_session, CopyOptions("first"));
        VornProcess second(*s_session, CopyOptions("second"));
        ASSERT_TRUE(StartWith(first, m_first));
        ASSERT_TRUE(StartWith(second, m_second));
        ASSERT_TRUE(first.RequestClose());
        ASSERT_TRUE(second.RequestClose());
        int firstCode = -1, secondCode = -1;
        ASSERT_TRUE(first.WaitForExit(kProgramWaitMs, &firstCode));
        ASSERT_TRUE(second.WaitForExit(kProgramWaitMs, &secondCode));
        EXPECT_EQ(firstCode, 0);
        EXPECT_EQ(secondCode, 0);
        ExpectOneWholeFile();
    }
}

struct HoldPoint {
    const char* name;
    SaveStep step;
    bool entering;
};

void PrintTo(const HoldPoint& value, std::ostream* out)
{
    *out << value.name;
}

class OneCopyHeld : public TwoCopies, public ::testing::WithParamInterface<HoldPoint> { };

TEST_P(OneCopyHeld, WhileTheOtherSavesLeavesOneWholeFile)
{
    const HoldPoint& point = GetParam();
    SaveWatch watch;
    bool heldOnce = false;
    SyscallTrap trap = [&](const SyscallStop& stop) {
        bool here = watch.Step(stop) == point.step && stop.entering == point.entering && !heldOnce;
        heldOnce = heldOnce || here;
        return here ? TrapAction::Hold : TrapAction::Continue;
    };

    VornProcess held(*s_session, CopyOptions("held"));
    VornProcess other(*s_session, CopyOptions("other"));
    ASSERT_TRUE(StartWith(held, m_first, trap));
    ASSERT_TRUE(StartWith(other, m_second));
    ASSERT_TRUE(held.RequestClose());
    ASSERT_TRUE(held.WaitUntilHeld(kProgramWaitMs)) << "the save never reached that step";

    ASSERT_TRUE(other.RequestClose());
    int otherCode = -1;
    ASSERT_TRUE(other.WaitForExit(kProgramWaitMs, &otherCode));
    EXPECT_EQ(otherCode, 0);

    held.Release();
    int heldCode = -1;
    ASSERT_TRUE(held.WaitForExit(kProgramWaitMs, &heldCode));
    EXPECT_EQ(heldCode, 0);
    ExpectOneWholeFile();
}

// The held copy opened the temporary file by name just before the other renamed that same
// file over "vrn.x". Taking its lock afterwards must not make it write "vrn.x" in place: a
// kill while it writes would leave "vrn.x" cut.
TEST_F(TwoCopies, ACopyWhoseTemporaryFileWasRenamedUnderItWritesAFreshOne)
{
    SaveWatch watch;
    bool heldOnce = false;
    SyscallTrap trap = [&](const SyscallStop& stop) {
        std::optional<SaveStep> step = watch.Step(stop);
        if (step == SaveStep::OpenTemp && !stop.entering && !heldOnce) {
            heldOnce = true;
            return TrapAction::Hold;
        }
        return heldOnce && step == SaveStep::WriteTemp && stop.entering ? TrapAction::Kill : TrapAction::Continue;
    };

    VornProcess held(*s_session, CopyOptions("held"));
    VornProcess other(*s_session, CopyOptions("other"));
    ASSERT_TRUE(StartWith(held, m_first, trap));
    ASSERT_TRUE(StartWith(other, m_second));
    ASSERT_TRUE(held.RequestClose());
    ASSERT_TRUE(held.WaitUntilHeld(kProgramWaitMs)) << "the save never opened its temporary file";
    // The other copy opens the file that the held one created, and renames it.
    ASSERT_TRUE(other.RequestClose());
    int otherCode = -1;
    ASSERT_TRUE(other.WaitForExit(kProgramWaitMs, &otherCode));
    EXPECT_EQ(otherCode, 0);
    ASSERT_EQ(Settings(), m_second);

    held.Release();
    int heldCode = -1;
    ASSERT_TRUE(held.WaitForExit(kProgramWaitMs, &heldCode));
    ASSERT_TRUE(held.WasKilledByTrap()) << "the held copy never wrote; exit code " << heldCode;
    EXPECT_EQ(Settings(), m_second);
}

INSTANTIATE_TEST_SUITE_P(Steps, OneCopyHeld,
    ::testing::Values(HoldPoint { "WithItsTemporaryFileOpen", SaveStep::OpenTemp, false },
        HoldPoint { "WithItsTemporaryFileWritten", SaveStep::WriteTemp, false },
        HoldPoint { "AboutToRename", SaveStep::RenameTemp, true },
        HoldPoint { "WithItRenamed", SaveStep::RenameTemp, false }),
    [](const ::testing::TestParamInfo<HoldPoint>& info) { return std::string(info.param.name); });

}
