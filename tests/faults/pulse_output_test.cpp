// The sound server output, recorded at the monitor of a private PulseAudio's null sink:
// files at the server's rate come out bit for bit and follow each other sample for
// sample, a close while playing cuts the sound, and no stream runs while stopped.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio_backend.h"
#include "disk_capture.h"
#include "notice_log.h"
#include "play_sequence.h"
#include "pulse_server.h"
#include "wav_fixture.h"

namespace {

using vorn::audio::End;
using vorn::audio::SoundId;
using vorn::audio::Status;
using namespace vorn::test;

// Not 44.1 kHz, so that only an output opened at the server's own rate plays bit for bit.
constexpr int kServerRate = 48000;
const WavFormat kS16 { "S16", SF_FORMAT_PCM_16 };

// One server for the binary: the output stays open for the life of the process.
class PulseOutputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!vorn::test::faults::PulseServer::Installed())
            return;
        s_dir = new TempDir;
        s_server = new vorn::test::faults::PulseServer(s_dir->Path(""), kServerRate);
        if (!s_server->Start())
            return;
        s_server->UseForThisProcess();
        setenv("VORN_AUDIO", "pulse", 1);
        s_capture = new CaptureFile(s_dir->Path("monitor.raw"));
        if (!s_server->StartRecording(s_capture->Path()))
            return;
        // Recording: the monitor's frames are arriving.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (s_capture->FramesWritten() < kServerRate / 10 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The server, its recorder and the folder with the recording go with the binary's last
    // test, not with the machine.
    static void TearDownTestSuite()
    {
        delete s_capture;
        delete s_server;
        delete s_dir;
        s_capture = nullptr;
        s_server = nullptr;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        if (!vorn::test::faults::PulseServer::Installed())
            GTEST_SKIP() << "pulseaudio is not installed";
        ASSERT_TRUE(s_server->IsRunning()) << s_server->Log();
        ASSERT_GE(s_capture->FramesWritten(), size_t(kServerRate / 10)) << "the monitor is not recorded";
    }

    std::vector<float> SoundSince(size_t from, size_t frames)
    {
        return FromFirstSound(s_capture->Read(from, frames + kServerRate / 2));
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
        size_t mark = s_capture->FramesWritten();
        PlayInSequence(paths);
        ExpectPlayedExactly(SoundSince(mark, expected.size() / 2), expected);
    }

    TempDir m_dir;
    static TempDir* s_dir;
    static vorn::test::faults::PulseServer* s_server;
    static CaptureFile* s_capture;
};

TempDir* PulseOutputTest::s_dir;
vorn::test::faults::PulseServer* PulseOutputTest::s_server;
CaptureFile* PulseOutputTest::s_capture;

TEST_F(PulseOutputTest, FilesAtTheServersRateComeOutBitForBitOneAfterTheOther)
{
    // A long one, one shorter than the notice lead, one of floats, a mono one.
    std::vector<WavFixture> files = {
        WriteNoiseWav(m_dir.Path("a.wav"), kS16, 2, kServerRate, kServerRate / 2, 1),
        WriteNoiseWav(m_dir.Path("b.wav"), kS16, 2, kServerRate, 300, 2),
        WriteNoiseWav(m_dir.Path("c.wav"), { "Float", SF_FORMAT_FLOAT }, 2, kServerRate, 9600, 3),
        WriteNoiseWav(m_dir.Path("d.wav"), kS16, 1, kServerRate, 4800, 4),
    };
    PlayAndExpectExactly(files);
}

TEST_F(PulseOutputTest, ShortFilesStartedFromSilenceFollowSampleForSample)
{
    std::vector<WavFixture> files = {
        WriteNoiseWav(m_dir.Path("a.wav"), kS16, 2, kServerRate, 300, 5),
        WriteNoiseWav(m_dir.Path("b.wav"), kS16, 1, kServerRate, 1, 6),
        WriteNoiseWav(m_dir.Path("c.wav"), kS16, 2, kServerRate, 2000, 7),
    };
    PlayAndExpectExactly(files);
}

TEST_F(PulseOutputTest, CloseWhilePlayingCutsTheSoundAndTheStreamStops)
{
    WavFixture file = WriteNoiseWav(m_dir.Path("long.wav"), kS16, 2, kServerRate, 3 * kServerRate, 8);
    NoticeLog log;
    SoundId id = 0;
    size_t mark = s_capture->FramesWritten();
    ASSERT_EQ(vorn::audio::OpenSound(file.path.c_str(), &id), Status::Ok);
    ASSERT_EQ(vorn::audio::PlaySound(id, log.Notice()), Status::Ok);
    ASSERT_NE(s_capture->WaitForSound(mark), static_cast<size_t>(-1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(vorn::audio::CloseSound(id), Status::Ok);
    EXPECT_EQ(log.Ends(), std::vector<End> { End::Aborted });

    // Had the close not cut it, the file would fill all of the next two seconds.
    std::vector<float> played = SoundSince(mark, 2 * kServerRate);
    size_t heard = 0;
    while (heard < played.size() && played[heard] == file.deviceSamples[heard])
        ++heard;
    EXPECT_GT(played.size() - heard, size_t(2 * kServerRate)) << "a second of silence after the close";
    EXPECT_TRUE(IsSilent(played.data() + heard, played.size() - heard)) << "only the file's start, then silence";
    EXPECT_EQ(s_server->UncorkedStreams("Vorn"), 0) << "a stream runs while stopped";
}

TEST_F(PulseOutputTest, AFileAtAnotherRateIsConvertedOnce)
{
    // 44.1 kHz into a 48 kHz server: the length the conversion gives, exactly.
    const size_t frames = 44100 / 4;
    std::string path = m_dir.Path("sine.wav");
    WriteSineWav(path, 2, 44100, frames, 1000);
    size_t mark = s_capture->FramesWritten();
    PlayInSequence({ path });
    std::vector<float> played = SoundSince(mark, kServerRate / 4);
    size_t last = played.size();
    while (last > 0 && played[last - 1] == 0.0f)
        --last;
    EXPECT_NEAR(double(last / 2), double(kServerRate) / 4, 2);
}

}
