/*
 * Cuts one captured channel into blocks, measures each candidate frequency's power in a block,
 * names the block by the strongest and joins equal neighbours into runs. With one channel kept, a
 * sample index is also a frame index.
 */
#include "tests/support/sound/tone_track.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/device_format.h"

namespace vorn::test {

namespace {

// Captured frames are cut by the reader's layout, so it has to equal the device's; a difference
// stops the build.
static_assert(kCaptureFrameBytes == vorn::audio::kFrameBytes && kCaptureChannels == size_t(vorn::audio::kDeviceChannels));

// The power of one frequency in a block, its mean taken off first (the tones ride on an offset).
double Power(const float* samples, size_t count, double hz)
{
    double mean = 0;
    for (size_t i = 0; i < count; ++i)
        mean += samples[i];
    mean /= double(count);
    // Goertzel's recurrence: two running values per frequency give its power without a full
    // transform.
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * hz / CaptureRate());
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i) {
        double s = (samples[i] - mean) + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

int ToneOf(const float* samples, size_t count, const std::vector<double>& hz)
{
    // One sample that is not exactly zero is enough to have the block named as a tone.
    if (std::all_of(samples, samples + count, [](float s) { return s == 0.0f; }))
        return -1;
    int best = 0;
    // Below any real power, so the first tone is taken even at power 0; on a tie the earlier index
    // stays.
    double bestPower = -1;
    for (size_t t = 0; t < hz.size(); ++t) {
        double power = Power(samples, count, hz[t]);
        if (power > bestPower) {
            bestPower = power;
            best = int(t);
        }
    }
    return best;
}

}

int CaptureRate()
{
    return vorn::audio::kDeviceRate;
}

std::vector<float> ReadCaptureChannel(const std::string& path, size_t fromFrame)
{
    std::vector<float> frames = ReadCaptureFrames(path, fromFrame);
    std::vector<float> channel;
    channel.reserve(frames.size() / kCaptureChannels);
    for (size_t i = 0; i < frames.size(); i += kCaptureChannels)
        channel.push_back(frames[i]);
    return channel;
}

std::vector<ToneRun> TrackTones(const std::vector<float>& samples, const std::vector<double>& hz, size_t blockFrames)
{
    std::vector<ToneRun> runs;
    // blockFrames must be above zero or the loop never advances. 2500 samples in blocks of 1000
    // give 1000, 1000 and 500.
    for (size_t first = 0; first < samples.size(); first += blockFrames) {
        size_t count = std::min(blockFrames, samples.size() - first);
        int tone = ToneOf(samples.data() + first, count, hz);
        if (!runs.empty() && runs.back().tone == tone)
            runs.back().frames += count;
        else
            runs.push_back({ tone, first, count });
    }
    return runs;
}

// Two runs of one tone with silence between them stay two runs, since nothing is merged again
// here.
std::vector<ToneRun> Sounding(const std::vector<ToneRun>& runs)
{
    std::vector<ToneRun> sounding;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(sounding), [](const ToneRun& r) { return r.tone >= 0; });
    return sounding;
}

// Zeros at 5, 6 and 9 give the runs {5, 2} and {9, 1}. A range that starts past the end gives
// none.
std::vector<ZeroRun> ZeroRuns(const std::vector<float>& samples, size_t from, size_t to)
{
    std::vector<ZeroRun> runs;
    to = std::min(to, samples.size());
    for (size_t i = from; i < to; ++i) {
        if (samples[i] != 0.0f)
            continue;
        if (!runs.empty() && runs.back().first + runs.back().frames == i)
            runs.back().frames++;
        else
            runs.push_back({ i, 1 });
    }
    return runs;
}

}
