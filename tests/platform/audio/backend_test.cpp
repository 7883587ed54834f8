// The backend's end-notice contract, on SDL's dummy driver: which notices each sequence
// of calls brings, counted.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <unistd.h>

#include <algorithm>
#include <thread>

#include "audio_backend.h"
#include "tests/support/process/proc_readings.h"
#include "tests/support/process/wait_for.h"
#include "tests/support/sound/notice_log.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using vorn::audio::End;
using vorn::audio::SoundId;
using vorn::audio::Status;
using namespace vorn::test;

enum class Action {
    OpenShort,     // 50 ms
    OpenLong,      // 3 s: still playing when the test closes it
    OpenEmpty,     // a WAV without frames
    OpenMissing,
    OpenText,      // a text file named .wav
    OpenAiff,      // a sound file, but not a WAV one
    Play,
    Close,
    AwaitNotice,   // until one more notice has arrived
};

// A table row names a status only where a refusal is expected: { Action::Close } must return Ok, {
// Action::Close, Status::UnknownSound } must not.
struct Step {
    Action action;
    Status expected { Status::Ok };
};

// The notices are the whole list in order of arrival, so an empty list means that the steps may
// bring none at all.
struct ContractCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<End> notices;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure, not
// the bytes of the struct.
void PrintTo(const ContractCase& c, std::ostream* os)
{
    *os << c.name;
}

class BackendContract : public ::testing::TestWithParam<ContractCase> {
protected:
    void SetUp() override
    {
        // At 44,100 frames a second, 2,205 frames last 50 ms and 3 * 44,100 last 3 s. No
        // missing.wav is written, which is what OpenMissing relies on.
        WriteNoiseWav(m_dir.Path("short.wav"), { "16", SF_FORMAT_PCM_16 }, 2, 44100, 2205, 1);
        WriteNoiseWav(m_dir.Path("long.wav"), { "16", SF_FORMAT_PCM_16 }, 2, 44100, 3 * 44100, 2);
        WriteNoiseWav(m_dir.Path("empty.wav"), { "16", SF_FORMAT_PCM_16 }, 2, 44100, 0, 3);
        WriteTextFile(m_dir.Path("text.wav"), "this is not a sound\r\n");
        // Opened for writing and closed at once, this leaves an AIFF file without frames, so only
        // the contents contradict the .wav name.
        SF_INFO info { 0, 44100, 1, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 0, 0 };
        sf_close(sf_open(m_dir.Path("sound.wav").c_str(), SFM_WRITE, &info));
    }

    // Play and Close use the id of the last open that succeeded. Close does not reset it, so a
    // second Close or a Play after it sends the old id and must get UnknownSound.
    Status Run(Action action)
    {
        switch (action) {
        case Action::OpenShort: return Open("short.wav");
        case Action::OpenLong: return Open("long.wav");
        case Action::OpenEmpty: return Open("empty.wav");
        case Action::OpenMissing: return Open("missing.wav");
        case Action::OpenText: return Open("text.wav");
        case Action::OpenAiff: return Open("sound.wav");
        case Action::Play: return vorn::audio::PlaySound(m_id, m_log.Notice());
        case Action::Close: return vorn::audio::CloseSound(m_id);
        case Action::AwaitNotice:
            // The log counts from the start of the case, so the first await waits for a total of 1
            // and the second for 2. A notice that no step awaited counts too.
            return m_log.WaitForCount(++m_awaited) ? Status::Ok : Status::DeviceFailed;
        }
        return Status::DeviceFailed;
    }

    Status Open(const char* name)
    {
        SoundId id = 0;
        Status status = vorn::audio::OpenSound(m_dir.Path(name).c_str(), &id);
        // A refused open must not overwrite the id: in SecondOpenBeforeClose the Close that
        // follows still has to reach the long sound that is playing.
        if (status == Status::Ok)
            m_id = id;
        return status;
    }

    TempDir m_dir;
    NoticeLog m_log;
    SoundId m_id { 0 };
    size_t m_awaited { 0 };
};

TEST_P(BackendContract, BringsExactlyTheNoticesOfItsPlays)
{
    const ContractCase& c = GetParam();
    // A step with the wrong status does not end the test, so the later steps, the check of the
    // notices and the closing call still run.
    for (size_t i = 0; i < c.steps.size(); ++i)
        EXPECT_EQ(Run(c.steps[i].action), c.steps[i].expected) << "step " << i;
    // Longer than the lead that decoding keeps ahead of the device: any late notice shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Comparing whole lists catches a missing notice, an extra one and a wrong order alike.
    EXPECT_EQ(m_log.Ends(), c.notices);
    // The backend outlives the fixture and refuses a second open with AlreadyOpen, so a sound left
    // open by a failed step would spoil the next case. The status is ignored because most cases
    // have closed their sound by now.
    vorn::audio::CloseSound(m_id);
}

// Each accepted play brings exactly one notice, and a refused one brings none. In
// PlayAgainWhilePlaying the second Play ends the first with Superseded, then Close ends the second
// with Aborted. In PlayAgainAfterTheEnd the second play is expected to report Finished although
// its Close follows at once.
const ContractCase kContractCases[] = {
    { "PlayToTheEnd", { { Action::OpenShort }, { Action::Play }, { Action::AwaitNotice }, { Action::Close } },
        { End::Finished } },
    { "CloseWhilePlaying", { { Action::OpenLong }, { Action::Play }, { Action::Close } }, { End::Aborted } },
    { "CloseTwice",
        { { Action::OpenLong }, { Action::Play }, { Action::Close }, { Action::Close, Status::UnknownSound } },
        { End::Aborted } },
    { "CloseAfterTheEnd", { { Action::OpenShort }, { Action::Play }, { Action::AwaitNotice }, { Action::Close } },
        { End::Finished } },
    { "CloseWithoutPlay", { { Action::OpenLong }, { Action::Close } }, {} },
    { "PlayAgainWhilePlaying", { { Action::OpenLong }, { Action::Play }, { Action::Play }, { Action::Close } },
        { End::Superseded, End::Aborted } },
    { "PlayAgainAfterTheEnd",
        { { Action::OpenShort }, { Action::Play }, { Action::AwaitNotice }, { Action::Play }, { Action::Close } },
        { End::Finished, End::Finished } },
    { "MissingFile", { { Action::OpenMissing, Status::FileNotFound } }, {} },
    { "TextFileNamedWav", { { Action::OpenText, Status::NotPlayable } }, {} },
    { "AiffFileNamedWav", { { Action::OpenAiff, Status::NotPlayable } }, {} },
    { "SecondOpenBeforeClose",
        { { Action::OpenLong }, { Action::Play }, { Action::OpenShort, Status::AlreadyOpen }, { Action::Close } },
        { End::Aborted } },
    { "PlayAfterClose",
        { { Action::OpenShort }, { Action::Close }, { Action::Play, Status::UnknownSound } }, {} },
    { "OpenAgainAfterClose",
        { { Action::OpenShort }, { Action::Play }, { Action::AwaitNotice }, { Action::Close }, { Action::OpenLong },
            { Action::Play }, { Action::Close } },
        { End::Finished, End::Aborted } },
    { "PlayAnEmptyFile", { { Action::OpenEmpty }, { Action::Play }, { Action::AwaitNotice }, { Action::Close } },
        { End::Finished } },
    { "ShortAfterAnEmptyFile",
        { { Action::OpenEmpty }, { Action::Play }, { Action::AwaitNotice }, { Action::Close }, { Action::OpenShort },
            { Action::Play }, { Action::AwaitNotice }, { Action::Close } },
        { End::Finished, End::Finished } },
};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, BackendContract, ::testing::ValuesIn(kContractCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Backend, UnknownSoundIsRefused)
{
    // No open handed out this id. With the play refused there is no end to report, so no notice is
    // given.
    EXPECT_EQ(vorn::audio::PlaySound(12345, nullptr), Status::UnknownSound);
    EXPECT_EQ(vorn::audio::CloseSound(12345), Status::UnknownSound);
}

TEST(Backend, EveryWavFlavourThatLibsndfileWritesOpensAndPlays)
{
    const int formats[] = {
        SF_FORMAT_WAV | SF_FORMAT_PCM_U8, SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_PCM_24,
        SF_FORMAT_WAV | SF_FORMAT_PCM_32, SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_WAV | SF_FORMAT_DOUBLE,
        SF_FORMAT_WAV | SF_FORMAT_ULAW, SF_FORMAT_WAV | SF_FORMAT_ALAW, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM,
        SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, SF_FORMAT_WAV | SF_FORMAT_GSM610, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16,
        SF_FORMAT_RF64 | SF_FORMAT_PCM_16,
    };
    struct Layout {
        int channels;
        int rate;
    };
    const Layout layouts[] = { { 1, 22050 }, { 2, 44100 }, { 6, 48000 } };
    TempDir dir;
    for (int format : formats)
    for (Layout layout : layouts) {
        // Not every encoding takes every layout: GSM 6.10, for one, is mono only. Such pairs are
        // skipped, not counted as failures.
        if (!CanWrite({ "any", format }, layout.channels, layout.rate))
            continue;
        // The format prints in hex, as libsndfile's header writes its constants; std::dec then
        // puts the channel count back to decimal.
        SCOPED_TRACE(::testing::Message() << std::hex << format << std::dec << " " << layout.channels << " channels");
        std::string path = dir.Path("flavour.wav");
        // Each pass writes over the same file, which works because the sound of the pass before is
        // closed by then. 1,000 frames last 45 ms at 22,050 Hz and 21 ms at 48,000 Hz.
        WriteNoiseWav(path, { "any", format }, layout.channels, layout.rate, 1000, 3);
        NoticeLog log;
        SoundId id = 0;
        ASSERT_EQ(vorn::audio::OpenSound(path.c_str(), &id), Status::Ok);
        ASSERT_EQ(vorn::audio::PlaySound(id, log.Notice()), Status::Ok);
        EXPECT_TRUE(log.WaitForCount(1));
        EXPECT_EQ(vorn::audio::CloseSound(id), Status::Ok);
        EXPECT_EQ(log.Ends(), std::vector<End> { End::Finished });
    }
}

// SDL2 writes silence to a paused device; a device left stopped is closed (its audio
// thread ends), and the next play opens it again.
TEST(Backend, AStoppedDeviceIsClosedAndTheNextPlayOpensItAgain)
{
    auto audioThreads = [] {
        std::vector<std::string> names = ProcThreadNames(getpid());
        // rfind with position 0 can match only at the start, so this is a prefix test and whatever
        // follows SDLAudio in the name does not matter.
        return std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("SDLAudio", 0) == 0; });
    };
    TempDir dir;
    std::string path = dir.Path("short.wav");
    WriteNoiseWav(path, { "16", SF_FORMAT_PCM_16 }, 2, 44100, 2205, 4);
    // The first pass ends with the device closed, so the second shows that a play from that state
    // works and that the device closes again afterwards.
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(::testing::Message() << "play " << play + 1);
        NoticeLog log;
        SoundId id = 0;
        ASSERT_EQ(vorn::audio::OpenSound(path.c_str(), &id), Status::Ok);
        ASSERT_EQ(vorn::audio::PlaySound(id, log.Notice()), Status::Ok);
        EXPECT_TRUE(log.WaitForCount(1));
        EXPECT_EQ(vorn::audio::CloseSound(id), Status::Ok);
        EXPECT_EQ(log.Ends(), std::vector<End> { End::Finished });
        // The close of the device comes some time after the end of the sound, so this polls for up
        // to 10 s and goes on as soon as no audio thread is left.
        EXPECT_TRUE(WaitFor([&] { return audioThreads() == 0; }, 10000)) << "the stopped device is still open";
    }
}

}
