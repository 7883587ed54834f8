// The notification contract of the media-control layer, as a window sees it: each row a
// sequence of commands and the MM_MCINOTIFY messages that reach the window, counted.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "driver.h"
#include "mmsystem.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using namespace vorn::test;

// The commands a row can be built from. MciContract::Run turns each into one mciSendCommand on the
// element opened last, except AwaitNotify, which sends nothing and only pumps messages.
enum class Action {
    OpenShort,    // 50 ms
    OpenLong,     // 3 s: still playing when the row closes it
    OpenUpper,    // a short file whose name ends in ".WAV"
    OpenMissing,
    OpenText,     // a text file named ".wav"
    OpenMp3,      // a WAV file named ".mp3"
    Play,         // with MCI_NOTIFY to the window
    PlaySilently, // without MCI_NOTIFY
    Close,
    AwaitNotify,  // pumps until one more notification has arrived
};

// One command and the code it must return. The default 0 means success, so a row names a code only
// where a refusal is expected; for AwaitNotify, 0 means the notification came in time.
struct Step {
    Action action;
    MCIERROR expected { 0 };
};

// One expected message. The window receives a device id that is known only once the row has run,
// so the table names the element by its index in m_ids instead. A refused open takes no index.
struct Notify {
    WPARAM code;
    int element;  // which successful open of the row: 0 for the first
};

// The notifications are the complete list in order of arrival, so an empty list asserts that none
// comes. The name becomes part of the test's name, and must be unique and made of letters and
// digits.
struct ContractCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Notify> notifications;
};

// Found by GoogleTest through the argument's namespace; without it a failing row would be printed
// as raw bytes.
void PrintTo(const ContractCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each row runs on a fresh fixture, so its files, recorded messages, ids and awaited count start
// from nothing.
class MciContract : public ::testing::TestWithParam<ContractCase> {
protected:
    void SetUp() override
    {
        WriteNoiseWav(m_dir.Path("short.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 2205, 1);
        WriteNoiseWav(m_dir.Path("long.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 3 * 44100, 2);
        WriteNoiseWav(m_dir.Path("upper.WAV"), { "S16", SF_FORMAT_PCM_16 }, 1, 22050, 1000, 3);
        // The contents are a valid WAV file, so a refusal can only come from the name; text.wav
        // below is the opposite, a good name over contents that are no sound.
        WriteNoiseWav(m_dir.Path("sound.mp3"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 2205, 4);
        WriteTextFile(m_dir.Path("text.wav"), "not a sound at all\r\n");
    }

    // Returns the command's own code. ~0u stands for a wait that timed out, so it differs from the
    // 0 the step expects.
    MCIERROR Run(Action action)
    {
        switch (action) {
        case Action::OpenShort: return Open("short.wav");
        case Action::OpenLong: return Open("long.wav");
        case Action::OpenUpper: return Open("upper.WAV");
        case Action::OpenMissing: return Open("missing.wav");
        case Action::OpenText: return Open("text.wav");
        case Action::OpenMp3: return Open("sound.mp3");
        case Action::Play: return Play(MCI_NOTIFY);
        case Action::PlaySilently: return Play(0);
        case Action::Close: return mciSendCommand(CurrentId(), MCI_CLOSE, 0, 0);
        case Action::AwaitNotify:
            // The target is a total for the whole row, not for this step: a second wait needs two
            // messages. A notification that no step awaited counts towards it as well.
            ++m_awaited;
            return vorn::testing::PumpUntil([&] { return m_window.Count(MM_MCINOTIFY) >= m_awaited; }) ? 0 : ~0u;
        }
        return ~0u;
    }

    // Only a successful open adds an id, so after a refused one CurrentId still names the earlier
    // element. SecondOpenWhileOneIsOpen relies on this to close the long file.
    MCIERROR Open(const char* name)
    {
        std::string path = m_dir.Path(name);
        MCI_OPEN_PARMS parms {};
        parms.lpstrElementName = path.c_str();
        MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, (DWORD_PTR)&parms);
        if (error == 0)
            m_ids.push_back(parms.wDeviceID);
        return error;
    }

    MCIERROR Play(DWORD flags)
    {
        MCI_PLAY_PARMS parms {};
        // The window is passed even when flags is 0, so PlayWithoutNotify shows that the flag
        // decides, not the presence of a handle.
        parms.dwCallback = (DWORD_PTR)m_window.GetSafeHwnd();
        return mciSendCommand(CurrentId(), MCI_PLAY, flags, (DWORD_PTR)&parms);
    }

    // A close does not remove the id, which lets CloseTwice send the closed one again. Before any
    // successful open this is 0, the id CloseWithNothingOpen sends.
    MCIDEVICEID CurrentId() const { return m_ids.empty() ? 0 : m_ids.back(); }

    std::vector<std::pair<WPARAM, LPARAM>> Notifications() const
    {
        std::vector<std::pair<WPARAM, LPARAM>> seen;
        for (const auto& m : m_window.m_messages) {
            if (m.message == MM_MCINOTIFY)
                seen.emplace_back(m.wParam, m.lParam);
        }
        return seen;
    }

    TempDir m_dir;
    vorn::testing::MessageRecorder m_window;
    std::vector<MCIDEVICEID> m_ids;
    int m_awaited { 0 };
};

TEST_P(MciContract, PostsExactlyTheNotificationsOfItsPlays)
{
    const ContractCase& c = GetParam();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        int before = m_window.Count(MM_MCINOTIFY);
        EXPECT_EQ(Run(c.steps[i].action), c.steps[i].expected) << "step " << i;
        if (c.steps[i].action != Action::AwaitNotify) {
            // Run pumps messages only for AwaitNotify. A count that rises during another step
            // means the window was called from inside the command.
            EXPECT_EQ(m_window.Count(MM_MCINOTIFY), before) << "posted, never sent, at step " << i;
        }
    }
    // Longer than decoding runs ahead of the device: a late notification would show.
    vorn::testing::PumpFor(500);

    std::vector<std::pair<WPARAM, LPARAM>> expected;
    // at() throws if an expected element was never opened, which fails the row instead of reading
    // past the end.
    for (const Notify& n : c.notifications)
        expected.emplace_back(n.code, static_cast<LPARAM>(m_ids.at(n.element)));
    // Order, number, code and id all have to match: PlayAgainWhilePlaying needs superseded before
    // aborted, both with the id of element 0.
    EXPECT_EQ(Notifications(), expected);
    for (size_t i = 1; i < m_ids.size(); ++i) {
        EXPECT_NE(m_ids[i], m_ids[i - 1]) << "each open has its own id";
    }
}

// Rows that open an element also close it: a second open is refused with MCIERR_DEVICE_OPEN, so an
// element left open could fail the next row in the same process. Rows that expect an abort use the
// 3 s file, so the close comes while it still plays.
const ContractCase kContractCases[] = {
    { "PlayToTheEnd", { { Action::OpenShort }, { Action::Play }, { Action::AwaitNotify }, { Action::Close } },
        { { MCI_NOTIFY_SUCCESSFUL, 0 } } },
    { "CloseWhilePlaying", { { Action::OpenLong }, { Action::Play }, { Action::Close } },
        { { MCI_NOTIFY_ABORTED, 0 } } },
    { "CloseTwice",
        { { Action::OpenLong }, { Action::Play }, { Action::Close }, { Action::Close, MCIERR_INVALID_DEVICE_ID } },
        { { MCI_NOTIFY_ABORTED, 0 } } },
    { "CloseAfterTheEnd", { { Action::OpenShort }, { Action::Play }, { Action::AwaitNotify }, { Action::Close } },
        { { MCI_NOTIFY_SUCCESSFUL, 0 } } },
    { "CloseWithNothingOpen", { { Action::Close, MCIERR_INVALID_DEVICE_ID } }, {} },
    { "OpenMissingFile", { { Action::OpenMissing, MCIERR_FILE_NOT_FOUND } }, {} },
    { "OpenTextFileNamedWav", { { Action::OpenText, MCIERR_INVALID_FILE } }, {} },
    { "OpenMp3", { { Action::OpenMp3, MCIERR_EXTENSION_NOT_FOUND } }, {} },
    { "UpperCaseExtension", { { Action::OpenUpper }, { Action::Play }, { Action::AwaitNotify }, { Action::Close } },
        { { MCI_NOTIFY_SUCCESSFUL, 0 } } },
    { "PlayWithoutNotify", { { Action::OpenShort }, { Action::PlaySilently }, { Action::Close } }, {} },
    { "PlayAgainWhilePlaying", { { Action::OpenLong }, { Action::Play }, { Action::Play }, { Action::Close } },
        { { MCI_NOTIFY_SUPERSEDED, 0 }, { MCI_NOTIFY_ABORTED, 0 } } },
    { "SecondOpenWhileOneIsOpen",
        { { Action::OpenLong }, { Action::Play }, { Action::OpenShort, MCIERR_DEVICE_OPEN }, { Action::Close } },
        { { MCI_NOTIFY_ABORTED, 0 } } },
    { "OneFileAfterAnother",
        { { Action::OpenShort }, { Action::Play }, { Action::AwaitNotify }, { Action::Close }, { Action::OpenLong },
            { Action::Play }, { Action::Close } },
        { { MCI_NOTIFY_SUCCESSFUL, 0 }, { MCI_NOTIFY_ABORTED, 1 } } },
};

INSTANTIATE_TEST_SUITE_P(Sequences, MciContract, ::testing::ValuesIn(kContractCases),
    [](const auto& info) { return std::string(info.param.name); });

// Commands the layer refuses before any device is involved.
struct CommandCase {
    const char* name;
    UINT command;
    DWORD flags;
    // False passes 0 in place of the parameter block.
    bool withParms;
    const char* element;
    MCIERROR expected;
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class MciCommand : public ::testing::TestWithParam<CommandCase> { };

TEST_P(MciCommand, IsRefusedWithItsCode)
{
    const CommandCase& c = GetParam();
    MCI_OPEN_PARMS open {};
    open.lpstrElementName = c.element;
    MCI_PLAY_PARMS play {};
    DWORD_PTR parms = 0;
    // Every command other than MCI_OPEN gets the play block, the unknown one included.
    if (c.withParms)
        parms = c.command == MCI_OPEN ? (DWORD_PTR)&open : (DWORD_PTR)&play;
    // The device id is 0 throughout, yet PlayWithAnotherFlag and PlayNotifyWithoutParameterBlock
    // expect their own codes: flags and block are checked before the id.
    EXPECT_EQ(mciSendCommand(0, c.command, c.flags, parms), c.expected);
    // A refused open must leave the caller's zeroed id untouched.
    EXPECT_EQ(open.wDeviceID, 0u);
}

// The paths need not exist, as each row is refused earlier. In "/tmp/x.wav/sound" the last dot
// belongs to the folder, so the extension must be looked for after the last slash.
const CommandCase kCommandCases[] = {
    { "UnknownCommand", 0x0807, 0, true, nullptr, MCIERR_UNRECOGNIZED_COMMAND },
    { "OpenWithoutParameterBlock", MCI_OPEN, MCI_OPEN_ELEMENT, false, nullptr, MCIERR_NULL_PARAMETER_BLOCK },
    { "OpenWithoutElementFlag", MCI_OPEN, 0, true, "/tmp/a.wav", MCIERR_MISSING_ELEMENT },
    { "OpenWithoutElementName", MCI_OPEN, MCI_OPEN_ELEMENT, true, nullptr, MCIERR_MISSING_ELEMENT },
    { "OpenWithEmptyName", MCI_OPEN, MCI_OPEN_ELEMENT, true, "", MCIERR_MISSING_ELEMENT },
    { "OpenWithAnotherFlag", MCI_OPEN, MCI_OPEN_ELEMENT | 0x2000, true, "/tmp/a.wav", MCIERR_UNSUPPORTED_FLAG },
    { "OpenWithoutExtension", MCI_OPEN, MCI_OPEN_ELEMENT, true, "/tmp/wav", MCIERR_EXTENSION_NOT_FOUND },
    { "OpenDotInDirectoryOnly", MCI_OPEN, MCI_OPEN_ELEMENT, true, "/tmp/x.wav/sound", MCIERR_EXTENSION_NOT_FOUND },
    { "PlayDeviceZero", MCI_PLAY, MCI_NOTIFY, true, nullptr, MCIERR_INVALID_DEVICE_ID },
    { "PlayNotifyWithoutParameterBlock", MCI_PLAY, MCI_NOTIFY, false, nullptr, MCIERR_NULL_PARAMETER_BLOCK },
    { "PlayWithAnotherFlag", MCI_PLAY, MCI_NOTIFY | 0x4, true, nullptr, MCIERR_UNSUPPORTED_FLAG },
    { "CloseDeviceZero", MCI_CLOSE, 0, false, nullptr, MCIERR_INVALID_DEVICE_ID },
    { "CloseWithAFlag", MCI_CLOSE, MCI_NOTIFY, false, nullptr, MCIERR_UNSUPPORTED_FLAG },
};

INSTANTIATE_TEST_SUITE_P(Commands, MciCommand, ::testing::ValuesIn(kCommandCases),
    [](const auto& info) { return std::string(info.param.name); });

}
