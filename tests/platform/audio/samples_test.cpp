// What comes out of the device: files played through SDL's disk driver, compared with
// their frames.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "audio_backend.h"
#include "device_format.h"
#include "output_flow.h"
#include "tests/support/sound/disk_capture.h"
#include "tests/support/sound/notice_log.h"
#include "tests/support/sound/play_sequence.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using vorn::audio::End;
using vorn::audio::kPeriodFrames;
using vorn::audio::kStartHoldFrames;
using vorn::audio::SoundId;
using vorn::audio::Status;
using namespace vorn::test;

// More than the lead decoding keeps ahead of the device, with room for its latency.
constexpr size_t kTailFrames = 11025;

class Samples : public ::testing::Test {
protected:
    Samples() : m_capture(DiskCapture::Instance()) { }

    // What the device played from frame from on, from its first sound to the end of a
    // stretch of count frames and a tail.
    std::vector<float> SoundSince(size_t from, size_t count)
    {
        return FromFirstSound(m_capture.Read(from, count + kTailFrames));
    }

    DiskCapture& m_capture;
    TempDir m_dir;
};

struct ExactCase {
    WavFormat format;
    int channels;
};

void PrintTo(const ExactCase& c, std::ostream* os)
{
    *os << c.format.name << " " << c.channels << " channels";
}

class ExactSamples : public Samples, public ::testing::WithParamInterface<ExactCase> { };

TEST_P(ExactSamples, FileAtTheDeviceRateComesOutBitForBit)
{
    const ExactCase& c = GetParam();
    WavFixture file = WriteNoiseWav(m_dir.Path("noise.wav"), c.format, c.channels, 44100, 4410, 7);
    size_t mark = m_capture.FramesWritten();
    PlayInSequence({ file.path });
    ExpectPlayedExactly(SoundSince(mark, 4410), file.deviceSamples);
}

const ExactCase kExactCases[] = {
    { { "U8", SF_FORMAT_PCM_U8 }, 2 },
    { { "S16", SF_FORMAT_PCM_16 }, 2 },
    { { "S24", SF_FORMAT_PCM_24 }, 2 },
    { { "Float", SF_FORMAT_FLOAT }, 2 },
    { { "Double", SF_FORMAT_DOUBLE }, 2 },
    { { "S16Mono", SF_FORMAT_PCM_16 }, 1 },
    { { "S32", SF_FORMAT_PCM_32 }, 2 },
    { { "ImaAdpcm", SF_FORMAT_IMA_ADPCM }, 2 },
    { { "MuLaw", SF_FORMAT_ULAW }, 1 },
    { { "Extensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16 }, 2 },
};

INSTANTIATE_TEST_SUITE_P(Formats, ExactSamples, ::testing::ValuesIn(kExactCases),
    [](const auto& info) { return std::string(info.param.format.name); });

TEST_F(Samples, FilesPlayedOneAfterTheOtherFollowSampleForSample)
{
    // The first is longer than the lead, so its end is reported while its tail is queued;
    // the second is shorter than one device period.
    const WavFormat s16 { "S16", SF_FORMAT_PCM_16 };
    WavFixture first = WriteNoiseWav(m_dir.Path("first.wav"), s16, 2, 44100, 22050, 1);
    WavFixture second = WriteNoiseWav(m_dir.Path("second.wav"), s16, 1, 44100, 300, 2);
    WavFixture third = WriteNoiseWav(m_dir.Path("third.wav"), { "Float", SF_FORMAT_FLOAT }, 2, 44100, 8820, 3);
    std::vector<float> expected = first.deviceSamples;
    expected.insert(expected.end(), second.deviceSamples.begin(), second.deviceSamples.end());
    expected.insert(expected.end(), third.deviceSamples.begin(), third.deviceSamples.end());

    size_t mark = m_capture.FramesWritten();
    PlayInSequence({ first.path, second.path, third.path });
    ExpectPlayedExactly(SoundSince(mark, expected.size() / 2), expected);
}

TEST_F(Samples, ShortFilesStartedFromSilenceFollowSampleForSample)
{
    // Each shorter than the lead, the first two shorter than a device period.
    const WavFormat s16 { "S16", SF_FORMAT_PCM_16 };
    std::vector<WavFixture> files = {
        WriteNoiseWav(m_dir.Path("a.wav"), s16, 2, 44100, 300, 5),
        WriteNoiseWav(m_dir.Path("b.wav"), s16, 1, 44100, 200, 6),
        WriteNoiseWav(m_dir.Path("c.wav"), s16, 2, 44100, 5000, 7),
    };
    std::vector<std::string> paths;
    std::vector<float> expected;
    for (const WavFixture& f : files) {
        paths.push_back(f.path);
        expected.insert(expected.end(), f.deviceSamples.begin(), f.deviceSamples.end());
    }
    size_t mark = m_capture.FramesWritten();
    PlayInSequence(paths);
    ExpectPlayedExactly(SoundSince(mark, expected.size() / 2), expected);
}

TEST_F(Samples, FilesOfAboutOnePeriodOrTheHoldFollowSampleForSample)
{
    // Lengths on either side of a device period and of the hold before output from silence,
    // where a tail that ends short of a callback or a hold that ends too soon would show.
    const WavFormat s16 { "S16", SF_FORMAT_PCM_16 };
    const size_t lengths[] = { 1, kPeriodFrames - 1, kPeriodFrames, kPeriodFrames + 1, kStartHoldFrames - 1,
        kStartHoldFrames, kStartHoldFrames + 1, 2 * kPeriodFrames + 1, 4410 };
    std::vector<std::string> paths;
    std::vector<float> expected;
    for (size_t i = 0; i < std::size(lengths); ++i) {
        std::string path = m_dir.Path(std::to_string(i) + ".wav");
        WavFixture f = WriteNoiseWav(path, s16, 1 + int(i % 2), 44100, lengths[i], uint32_t(10 + i));
        paths.push_back(path);
        expected.insert(expected.end(), f.deviceSamples.begin(), f.deviceSamples.end());
    }
    size_t mark = m_capture.FramesWritten();
    PlayInSequence(paths);
    ExpectPlayedExactly(SoundSince(mark, expected.size() / 2), expected);
}

TEST_F(Samples, CloseWhilePlayingCutsTheSoundAtOnce)
{
    WavFixture file = WriteNoiseWav(m_dir.Path("long.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 2 * 44100, 4);
    NoticeLog log;
    SoundId id = 0;
    size_t mark = m_capture.FramesWritten();
    ASSERT_EQ(vorn::audio::OpenSound(file.path.c_str(), &id), Status::Ok);
    ASSERT_EQ(vorn::audio::PlaySound(id, log.Notice()), Status::Ok);
    ASSERT_NE(m_capture.WaitForSound(mark), static_cast<size_t>(-1));
    ASSERT_EQ(vorn::audio::CloseSound(id), Status::Ok);
    EXPECT_EQ(log.Ends(), std::vector<End> { End::Aborted });

    // Had the close not cut it, the file would fill all of this second.
    std::vector<float> played = SoundSince(mark, 44100 - kTailFrames);
    size_t heard = 0;
    while (heard < played.size() && played[heard] == file.deviceSamples[heard])
        ++heard;
    EXPECT_GT(played.size() - heard, 44100u) << "half a second of silence after the close";
    EXPECT_TRUE(IsSilent(played.data() + heard, played.size() - heard)) << "only the file's start, then silence";
}

// A sine at another rate, converted on its way to the device: compared by its pitch, level
// and length.
struct ResampledCase {
    const char* name;
    int rate;
    int channels;
};

void PrintTo(const ResampledCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResampledSamples : public Samples, public ::testing::WithParamInterface<ResampledCase> { };

TEST_P(ResampledSamples, KeepsPitchLevelAndLength)
{
    const ResampledCase& c = GetParam();
    const double seconds = 0.2, hz = 1000;
    size_t frames = static_cast<size_t>(c.rate * seconds);
    std::string path = m_dir.Path("sine.wav");
    WriteSineWav(path, c.channels, c.rate, frames, hz);
    size_t mark = m_capture.FramesWritten();
    PlayInSequence({ path });
    std::vector<float> played = SoundSince(mark, 8820);

    // The sound's last non-silent frame marks its length.
    size_t last = played.size();
    while (last > 0 && std::fabs(played[last - 1]) < 1e-3f)
        --last;
    EXPECT_NEAR(last / 2.0, 44100 * seconds, 2);

    size_t crossings = 0;
    float peak = 0;
    for (size_t i = 2; i < last; i += 2) {
        EXPECT_EQ(played[i], played[i + 1]) << "both channels the same at frame " << i / 2;
        crossings += (played[i - 2] < 0) != (played[i] < 0);
        peak = std::max(peak, std::fabs(played[i]));
    }
    EXPECT_NEAR(crossings, 2 * hz * seconds, 4);
    EXPECT_NEAR(peak, 0.5, 0.02);
}

const ResampledCase kResampledCases[] = {
    { "Mono22050", 22050, 1 },
    { "Stereo48000", 48000, 2 },
    { "Stereo8000", 8000, 2 },
    { "Mono11025", 11025, 1 },
    { "Stereo96000", 96000, 2 },
};

INSTANTIATE_TEST_SUITE_P(Rates, ResampledSamples, ::testing::ValuesIn(kResampledCases),
    [](const auto& info) { return std::string(info.param.name); });

}

namespace {

// A GSM 6.10 file's decoder gives a block more than its header declares, as full-scale
// noise: only the declared frames are played, and nothing after them.
TEST_F(Samples, AGsmFilePlaysExactlyTheFramesItsHeaderDeclares)
{
    const size_t declared = 8000;
    WavFixture file = WriteNoiseWav(m_dir.Path("gsm.wav"), { "GSM 6.10", SF_FORMAT_GSM610 }, 1, 44100, declared, 9);
    // libsndfile's own decoding, of whole blocks, is the fixture's; the header says fewer.
    ASSERT_GT(file.deviceSamples.size(), 2 * declared);
    file.deviceSamples.resize(2 * declared);
    size_t mark = m_capture.FramesWritten();
    PlayInSequence({ file.path });
    // Its decoder starts from silence: compared from the first sound on.
    ExpectPlayedExactly(SoundSince(mark, declared), FromFirstSound(file.deviceSamples));
}

}
