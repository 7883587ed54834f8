// The sound server output, recorded at the monitor of a private server's null sink, on
// PulseAudio and on PipeWire at the quanta a desktop's graph runs at: files at the
// server's rate come out bit for bit and follow each other sample for sample, joins to and
// from another rate lose no frame, a close while playing cuts the sound, and no stream
// runs, nor thread wakes, while stopped.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include <unistd.h>

#include "audio_backend.h"
#include "tests/support/process/busy_load.h"
#include "tests/support/process/proc_readings.h"
#include "tests/support/sound/disk_capture.h"
#include "tests/support/sound/dropout_walk.h"
#include "tests/support/sound/notice_log.h"
#include "tests/support/sound/play_sequence.h"
#include "tests/support/sound/wav_fixture.h"
#include "tests/support/sound_servers/missed_cycles_retry.h"
#include "tests/support/sound_servers/server_under_test.h"

namespace {

using vorn::audio::End;
using vorn::audio::SoundId;
using vorn::audio::Status;
using namespace vorn::test;

const WavFormat kS16 { "S16", SF_FORMAT_PCM_16 };
// The quanta a desktop's graph runs at: 1,024 is PipeWire's default, 2,048 its largest.
const std::vector<int> kQuanta = { 256, 1024, 2048 };

class PulseOutputTest : public ::testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override
    {
        std::string why;
        bool skip = false;
        m_server = ServerUnderTest::For(GetParam(), &why, &skip);
        if (skip)
            GTEST_SKIP() << why;
        ASSERT_NE(m_server, nullptr) << why;
        setenv("VORN_AUDIO", "pulse", 1);
    }

    // Whose a lost frame was: the server's log tells of each stream that ran dry and each
    // time its graph ran late.
    void TearDown() override
    {
        if (HasFailure() && m_server)
            std::printf("The server's underruns and xruns:\n%s", m_server->Server().TimingFaults().c_str());
    }

    // Frames lost while the server itself ran late are played again, once
    // (missed_cycles_retry.h).
    void PlayTwiceIfTheServerMissedCycles(const std::function<void()>& play)
    {
        vorn::test::PlayTwiceIfTheServerMissedCycles(m_server->Server(), play);
    }

    int Rate() const { return GetParam().rate; }
    CaptureFile& Capture() { return m_server->Capture(); }

    std::vector<float> SoundSince(size_t from, size_t frames)
    {
        return FromFirstSound(Capture().Read(from, frames + size_t(Rate()) / 2));
    }

    // The files played one after the other reach the sink as their own samples, back to back.
    void PlayAndExpectExactly(const std::vector<WavFixture>& files)
    {
        std::vector<std::string> paths;
        std::vector<float> expected;
        for (const WavFixture& f : files) {
            paths.push_back(f.path);
            expected.insert(expected.end(), f.deviceSamples.begin(), f.deviceSamples.end());
        }
        PlayTwiceIfTheServerMissedCycles([&] {
            size_t mark = Capture().FramesWritten();
            PlayInSequence(paths);
            ExpectPlayedExactly(SoundSince(mark, expected.size() / 2), expected);
        });
    }

    TempDir m_dir;
    ServerUnderTest* m_server { nullptr };
};

// Files at 48 kHz, a server at 48 kHz: only an output opened at the server's own rate, not
// the 44.1 kHz asked for where none is known, plays them bit for bit.
using AtTheServersRate = PulseOutputTest;

TEST_P(AtTheServersRate, FilesComeOutBitForBitOneAfterTheOther)
{
    const int rate = Rate();
    // A long one, one shorter than the notice lead, one of floats, a mono one.
    std::vector<WavFixture> files = {
        WriteNoiseWav(m_dir.Path("a.wav"), kS16, 2, rate, size_t(rate) / 2, 1),
        WriteNoiseWav(m_dir.Path("b.wav"), kS16, 2, rate, 300, 2),
        WriteNoiseWav(m_dir.Path("c.wav"), { "Float", SF_FORMAT_FLOAT }, 2, rate, 9600, 3),
        WriteNoiseWav(m_dir.Path("d.wav"), kS16, 1, rate, 4800, 4),
    };
    PlayAndExpectExactly(files);
}

TEST_P(AtTheServersRate, ShortFilesStartedFromSilenceFollowSampleForSample)
{
    const int rate = Rate();
    std::vector<WavFixture> files = {
        WriteNoiseWav(m_dir.Path("a.wav"), kS16, 2, rate, 300, 5),
        WriteNoiseWav(m_dir.Path("b.wav"), kS16, 1, rate, 1, 6),
        WriteNoiseWav(m_dir.Path("c.wav"), kS16, 2, rate, 2000, 7),
    };
    PlayAndExpectExactly(files);
}

// The joins a desktop's graph used to lose frames at: a file of a few seconds, then more,
// from the first join after the output opened.
TEST_P(AtTheServersRate, FilesOfSecondsJoinWithoutALostFrameFromTheFirstJoinOn)
{
    const int rate = Rate();
    std::vector<WavFixture> files = {
        WriteNoiseWav(m_dir.Path("a.wav"), kS16, 2, rate, size_t(rate) * 3, 11),
        WriteNoiseWav(m_dir.Path("b.wav"), kS16, 2, rate, size_t(rate) * 3, 12),
        WriteNoiseWav(m_dir.Path("c.wav"), kS16, 2, rate, size_t(rate) / 3, 13),
    };
    PlayAndExpectExactly(files);
}

TEST_P(AtTheServersRate, CloseWhilePlayingCutsTheSoundAndTheStreamStops)
{
    PlayTwiceIfTheServerMissedCycles([&] {
        const int rate = Rate();
        WavFixture file = WriteNoiseWav(m_dir.Path("long.wav"), kS16, 2, rate, 3 * size_t(rate), 8);
        NoticeLog log;
        SoundId id = 0;
        size_t mark = Capture().FramesWritten();
        ASSERT_EQ(vorn::audio::OpenSound(file.path.c_str(), &id), Status::Ok);
        ASSERT_EQ(vorn::audio::PlaySound(id, log.Notice()), Status::Ok);
        ASSERT_NE(Capture().WaitForSound(mark), static_cast<size_t>(-1));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(vorn::audio::CloseSound(id), Status::Ok);
        EXPECT_EQ(log.Ends(), std::vector<End> { End::Aborted });

        // Had the close not cut it, the file would fill all of the next two seconds.
        std::vector<float> played = SoundSince(mark, 2 * size_t(rate));
        size_t heard = 0;
        while (heard < played.size() && played[heard] == file.deviceSamples[heard])
            ++heard;
        EXPECT_GT(played.size() - heard, size_t(2 * rate)) << "a second of silence after the close";
        EXPECT_TRUE(IsSilent(played.data() + heard, played.size() - heard)) << "only the file's start, then silence";
        EXPECT_EQ(m_server->Server().UncorkedStreams("Vorn"), 0) << "a stream runs while stopped";

        // The next play starts from a clean stream: its own first frame first.
        WavFixture next = WriteNoiseWav(m_dir.Path("next.wav"), kS16, 2, rate, size_t(rate) / 4, 9);
        mark = Capture().FramesWritten();
        PlayInSequence({ next.path });
        ExpectPlayedExactly(SoundSince(mark, size_t(rate) / 4), next.deviceSamples);
    });
}

// After a play the output stays open, its stream corked: its threads then sleep until the
// next PLAY, with no timing snapshots asked for while nothing runs.
using StoppedOutput = PulseOutputTest;

TEST_P(StoppedOutput, ItsThreadsDoNotWakeAfterAPlay)
{
    WavFixture file = WriteNoiseWav(m_dir.Path("short.wav"), kS16, 2, Rate(), size_t(Rate()) / 4, 5);
    PlayInSequence({ file.path });
    auto soundThreadSwitches = [] {
        long switches = 0;
        for (const ThreadReading& t : ProcThreads(getpid()))
            switches += t.name.rfind("vorn-", 0) == 0 ? t.switches : 0;
        return switches;
    };
    // The stop's own answers from the server come first.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long before = soundThreadSwitches();
    // libpulse's automatic updates of a corked stream would come 0.6 s, then 1.3 s and
    // then every 1.5 s after the start.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    EXPECT_EQ(soundThreadSwitches() - before, 0) << "the sound threads woke while stopped";
}

INSTANTIATE_TEST_SUITE_P(Servers, StoppedOutput, ::testing::ValuesIn(ServerCases(48000)),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return CaseName(info.param); });

TEST_P(AtTheServersRate, AFileAtAnotherRateIsConvertedOnce)
{
    PlayTwiceIfTheServerMissedCycles([&] {
        // 44.1 kHz into a 48 kHz server: the length the conversion gives, exactly.
        const size_t frames = 44100 / 4;
        std::string path = m_dir.Path("sine.wav");
        WriteSineWav(path, 2, 44100, frames, 1000);
        size_t mark = Capture().FramesWritten();
        PlayInSequence({ path });
        std::vector<float> played = SoundSince(mark, size_t(Rate()) / 4);
        size_t last = played.size();
        while (last > 0 && played[last - 1] == 0.0f)
            --last;
        EXPECT_NEAR(double(last / 2), double(Rate()) / 4, 2);
    });
}

INSTANTIATE_TEST_SUITE_P(Servers, AtTheServersRate, ::testing::ValuesIn(ServerCases(48000, kQuanta)),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return CaseName(info.param); });

// Joins between rates on a 44.1 kHz server: the 44.1 kHz files bit for bit, the 48 kHz ones
// converted to the length the conversion gives, and nothing lost or put in between.
struct Join {
    const char* name;
    int firstRate;
    int secondRate;
};

class JoinsBetweenRates : public PulseOutputTest { };

TEST_P(JoinsBetweenRates, LoseNoFrameAtAnyJoinKind)
{
    PlayTwiceIfTheServerMissedCycles([&] {
        const Join joins[] = { { "44.1 -> 44.1", 44100, 44100 }, { "44.1 -> 48", 44100, 48000 },
            { "48 -> 44.1", 48000, 44100 } };
        uint32_t seed = 40;
        for (const Join& join : joins) {
            SCOPED_TRACE(join.name);
            // Two seconds each: long enough for the server to have settled into its blocks.
            WavFixture first = WriteNoiseWav(m_dir.Path("first.wav"), kS16, 2, join.firstRate, 2 * size_t(join.firstRate), ++seed);
            WavFixture second = WriteNoiseWav(m_dir.Path("second.wav"), kS16, 2, join.secondRate, size_t(join.secondRate), ++seed);
            auto framesHere = [&](const WavFixture& f, int rate) {
                return size_t(std::llround(double(f.deviceSamples.size() / 2) * Rate() / rate));
            };
            size_t firstFrames = framesHere(first, join.firstRate), secondFrames = framesHere(second, join.secondRate);
            size_t mark = Capture().FramesWritten();
            PlayInSequence({ first.path, second.path });
            std::vector<float> played = SoundSince(mark, firstFrames + secondFrames);
            // Noise has no zero sample, nor has it once converted: a hole is zeros, a skip is
            // a sound too short.
            size_t sound = 0;
            while (sound < played.size() / 2 && (played[2 * sound] != 0.0f || played[2 * sound + 1] != 0.0f))
                ++sound;
            EXPECT_NEAR(double(sound), double(firstFrames + secondFrames), 2) << "frames of sound before the first hole";
            EXPECT_TRUE(IsSilent(played.data() + 2 * sound, played.size() - 2 * sound)) << "sound after a hole";
            if (join.firstRate == Rate()) {
                EXPECT_TRUE(std::equal(first.deviceSamples.begin(), first.deviceSamples.end(), played.begin()))
                    << "the first file bit for bit";
            }
            if (join.secondRate == Rate()) {
                // Right after the first, give or take the frame that its conversion rounds.
                bool found = false;
                for (size_t at = firstFrames - std::min<size_t>(firstFrames, 2); at <= firstFrames + 2 && !found; ++at)
                    found = played.size() >= 2 * at + second.deviceSamples.size()
                        && std::equal(second.deviceSamples.begin(), second.deviceSamples.end(), played.begin() + long(2 * at));
                EXPECT_TRUE(found) << "the second file bit for bit, right after the first";
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Servers, JoinsBetweenRates, ::testing::ValuesIn(ServerCases(44100, kQuanta)),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return CaseName(info.param); });

// Joins while every core is busy twice over, as on a desktop building in the background: a
// short file played again and again, each next play sent from the notice of the one before
// on a thread of its own, as the window does. Not one frame lost, nor silence put in.
class JoinsUnderLoad : public PulseOutputTest { };

TEST_P(JoinsUnderLoad, LoseNoFrameWithTwoBusyLoopsPerCore)
{
    PlayTwiceIfTheServerMissedCycles([&] {
        const int rate = Rate();
        constexpr size_t kJoins = 16;
        WavFixture file = WriteNoiseWav(m_dir.Path("short.wav"), kS16, 2, rate, size_t(rate) * 3 / 4, 71);
        std::vector<std::string> paths(kJoins + 1, file.path);
        std::vector<float> expected;
        for (size_t i = 0; i < paths.size(); ++i)
            expected.insert(expected.end(), file.deviceSamples.begin(), file.deviceSamples.end());
        size_t mark = Capture().FramesWritten();
        unsigned threads = 0;
        {
            // Bounded, so that a many-core machine is not brought to its knees.
            BusyLoad load(2, 32);
            threads = load.Threads();
            PlayInSequence(paths);
        }
        Dropouts d = WalkDropouts(SoundSince(mark, expected.size() / 2), expected);
        std::printf("%zu joins with %u busy threads: %zu dropouts, %zu frames left out, %zu of silence put in\n", kJoins,
            threads, d.count, d.framesLeftOut, d.framesPutIn);
        EXPECT_EQ(d.framesLeftOut, 0u) << "frames lost over " << kJoins << " joins";
        EXPECT_EQ(d.framesPutIn, 0u) << "silence put in at " << d.count << " joins";
    });
}

INSTANTIATE_TEST_SUITE_P(Servers, JoinsUnderLoad, ::testing::ValuesIn(ServerCases(44100)),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return CaseName(info.param); });

}
