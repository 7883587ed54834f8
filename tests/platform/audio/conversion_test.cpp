// Files at other rates and channel counts converted to the output's format: the exact
// length, the pitch and the noise a 1 kHz tone comes out with, and rates refused.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <memory>

#include "device_format.h"
#include "device_frames.h"
#include "tests/support/sound/wav_fixture.h"

namespace {

using vorn::audio::DeviceFrames;
using vorn::audio::Status;
using namespace vorn::test;

// Read counts frames, while the vectors hold interleaved stereo samples, hence the factor of 2.
// The loop ends at the first empty read without asking why, so a caller that cares must check
// ReadFailed.
std::vector<float> ReadAll(DeviceFrames& frames)
{
    std::vector<float> out;
    std::vector<float> piece(2 * 1000);
    // Odd pieces, so that no length lines up with the converter's own blocks.
    while (size_t got = frames.Read(piece.data(), 997))
        out.insert(out.end(), piece.begin(), piece.begin() + long(2 * got));
    return out;
}

struct Tone {
    double hz;        // from zero crossings, interpolated
    double snrDb;     // power of the best fitting 1 kHz sine over what is left
    bool sameOnBoth;  // both channels equal
};

// Looks at the middle of the sound only: the converter's filter rings at a sine's cut ends.
Tone MeasureTone(const std::vector<float>& stereo, int rate, double hz)
{
    // This leaves out 50 ms at each end, 2,400 frames at 48 kHz. The sound must be longer than
    // both edges together, or the unsigned frames - edge wraps around. An edge of at least 1 also
    // keeps the look at frame i - 1 inside the data.
    size_t frames = stereo.size() / 2, edge = size_t(rate / 20);
    Tone tone { 0, 0, true };
    // Least squares over cos and sin: the stretch need not hold whole periods.
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    for (size_t i = edge; i < frames - edge; ++i) {
        double t = 2 * M_PI * hz * double(i) / rate, x = stereo[2 * i];
        cc += std::cos(t) * std::cos(t);
        ss += std::sin(t) * std::sin(t);
        cs += std::cos(t) * std::sin(t);
        xc += x * std::cos(t);
        xs += x * std::sin(t);
        tone.sameOnBoth &= stereo[2 * i] == stereo[2 * i + 1];
    }
    // Cramer's rule on the two normal equations, a * cc + b * cs = xc and a * cs + b * ss = xs.
    // The fit a * cos + b * sin covers a sine of any phase, so a delay in the converter does not
    // count as noise.
    double det = cc * ss - cs * cs;
    double a = (xc * ss - xs * cs) / det, b = (xs * cc - xc * cs) / det, signal = 0, noise = 0;
    double firstCrossing = -1, lastCrossing = -1;
    int crossings = 0;
    // The noise is what remains after the fit, so this second pass can start only once a and b are
    // known.
    for (size_t i = edge; i < frames - edge; ++i) {
        double t = 2 * M_PI * hz * double(i) / rate;
        double fit = a * std::cos(t) + b * std::sin(t);
        signal += fit * fit;
        noise += (stereo[2 * i] - fit) * (stereo[2 * i] - fit);
        float before = stereo[2 * (i - 1)], now = stereo[2 * i];
        if (before < 0 && now >= 0) {
            // A straight line between the two samples gives the crossing: from -0.02 to 0.06 it
            // lies 0.06 / 0.08 = 0.75 of a frame before i. The divisor is above zero because
            // before is negative and now is not.
            double at = double(i) - now / double(now - before);
            if (firstCrossing < 0)
                firstCrossing = at;
            lastCrossing = at;
            ++crossings;
        }
    }
    // A number of crossings encloses one period fewer: 600 crossings that span 28,752 frames at 48
    // kHz give 599 * 48,000 / 28,752 = 1,000 Hz.
    tone.hz = (crossings - 1) * rate / (lastCrossing - firstCrossing);
    // The floor keeps a perfect fit from dividing by zero.
    tone.snrDb = 10 * std::log10(signal / std::max(noise, 1e-30));
    return tone;
}

struct ConversionCase {
    int rate;
    int channels;
    int outputRate;
};

void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.rate << " Hz, " << c.channels << " channels to " << c.outputRate << " Hz";
}

class Conversion : public ::testing::TestWithParam<ConversionCase> { };

TEST_P(Conversion, KeepsLengthPitchAndCleanness)
{
    const ConversionCase& c = GetParam();
    TempDir dir;
    // About 0.7 s, with 3 frames added so that lengths need not convert evenly: 8,000 Hz gives
    // 5,603 frames, which make 30,886.54 at 44,100 Hz. Either neighbouring whole number passes the
    // tolerance of one frame.
    const size_t frames = size_t(c.rate) * 7 / 10 + 3;
    std::string path = dir.Path("sine.wav");
    WriteFloatSineWav(path, c.channels, c.rate, frames, 1000);

    std::unique_ptr<DeviceFrames> converted;
    ASSERT_EQ(DeviceFrames::Open(path.c_str(), c.outputRate, converted), Status::Ok);
    std::vector<float> out = ReadAll(*converted);
    // ReadAll also stops quietly at an empty read, so this rules out a failure as the reason.
    EXPECT_FALSE(converted->ReadFailed());

    double expected = double(frames) * c.outputRate / c.rate;
    EXPECT_NEAR(double(out.size() / 2), expected, 1.0) << "frames out";
    Tone tone = MeasureTone(out, c.outputRate, 1000);
    EXPECT_NEAR(tone.hz, 1000, 0.01);
    // 100 dB means that the noise holds less than a ten-thousand-millionth of the signal's power.
    EXPECT_GT(tone.snrDb, 100) << "signal to noise, dB";
    EXPECT_TRUE(tone.sameOnBoth);
}

// Two output rates, nine file rates and three channel counts make 54 cases, among them files
// already at the output's rate.
std::vector<ConversionCase> AllCases()
{
    std::vector<ConversionCase> cases;
    for (int outputRate : { 44100, 48000 })
        for (int rate : { 8000, 11025, 22050, 32000, 44100, 48000, 88200, 96000, 192000 })
            for (int channels : { 1, 2, 6 })
                cases.push_back({ rate, channels, outputRate });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RatesAndChannels, Conversion, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    // Test names take no spaces or commas, so PrintTo's text would not do here; this gives names
    // such as 8000Hz1ch_to_44100.
    return std::to_string(info.param.rate) + "Hz" + std::to_string(info.param.channels) + "ch_to_"
        + std::to_string(info.param.outputRate);
});

TEST(ConversionMixdown, EveryChannelOfASurroundFileIsHeard)
{
    // One channel at a time carries the tone: none may come out silent.
    TempDir dir;
    for (int loud = 0; loud < 6; ++loud) {
        std::vector<float> samples(6 * 4410, 0.0f);
        for (size_t i = 0; i < 4410; ++i)
            samples[6 * i + size_t(loud)] = 0.5f;
        std::string path = dir.Path("surround" + std::to_string(loud) + ".wav");
        SF_INFO info {};
        info.samplerate = 44100;
        info.channels = 6;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        sf_writef_float(file, samples.data(), 4410);
        // Closing completes the file's header, so it has to come before DeviceFrames opens the
        // file.
        sf_close(file);

        std::unique_ptr<DeviceFrames> frames;
        ASSERT_EQ(DeviceFrames::Open(path.c_str(), 44100, frames), Status::Ok);
        std::vector<float> out = ReadAll(*frames);
        // File and output share one rate, so the length must match exactly. Stopping here on a
        // mismatch also protects the reads of out[0] and out[1].
        ASSERT_EQ(out.size(), 2u * 4410);
        // The level is constant, so the first frame speaks for all. The sum is taken because a
        // channel may go to one side only.
        EXPECT_GT(out[0] + out[1], 0.1f) << "channel " << loud;
        EXPECT_LE(std::max(out[0], out[1]), 0.5f) << "channel " << loud << " louder than it was";
    }
}

TEST(ConversionLimits, AbsurdRatesAreRefusedAsNotPlayable)
{
    TempDir dir;
    for (int rate : { 1, 999, 1536001, 48000000 }) {
        std::string path = dir.Path("absurd.wav");
        WriteFloatSineWav(path, 2, rate, 1000, 0);
        std::unique_ptr<DeviceFrames> frames;
        EXPECT_EQ(DeviceFrames::Open(path.c_str(), 44100, frames), Status::NotPlayable) << rate << " Hz";
    }
    // Both limits belong to the accepted range.
    for (int rate : { vorn::audio::kMinFileRate, vorn::audio::kMaxFileRate }) {
        std::string path = dir.Path("edge.wav");
        // A tenth of a second at any rate, so the expected length is 4,410 frames at 44,100 Hz for
        // both limits.
        WriteFloatSineWav(path, 2, rate, size_t(rate) / 10, 0);
        std::unique_ptr<DeviceFrames> frames;
        ASSERT_EQ(DeviceFrames::Open(path.c_str(), 44100, frames), Status::Ok) << rate << " Hz";
        EXPECT_NEAR(double(ReadAll(*frames).size() / 2), 4410, 1) << rate << " Hz";
    }
}

}
