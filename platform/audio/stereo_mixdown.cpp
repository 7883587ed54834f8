#include "stereo_mixdown.h"

#include <algorithm>

namespace vorn::audio {

namespace {

constexpr float kHalfPower = 0.70710678f;

// The default speaker order of WAV files with more than two channels: front left, front
// right, centre, low frequency, back left, back right, front left and right of centre,
// back centre, side left, side right. The low-frequency channel goes to both sides, as a
// centre would, so that nothing of the file is left out.
const float kPositionGains[][2] = {
    { 1, 0 }, { 0, 1 }, { kHalfPower, kHalfPower }, { kHalfPower, kHalfPower },
    { kHalfPower, 0 }, { 0, kHalfPower }, { kHalfPower, 0 }, { 0, kHalfPower },
    { kHalfPower, kHalfPower }, { kHalfPower, 0 }, { 0, kHalfPower },
};

}

StereoMixdown::StereoMixdown(int channels) : m_channels(channels)
{
    if (channels <= 2)
        return;
    float left = 0, right = 0;
    for (int c = 0; c < channels; ++c) {
        size_t position = static_cast<size_t>(c);
        Gains g = position < std::size(kPositionGains)
            ? Gains { kPositionGains[position][0], kPositionGains[position][1] }
            : Gains { 0.5f, 0.5f };
        m_gains.push_back(g);
        left += g.left;
        right += g.right;
    }
    float scale = 1.0f / std::max(left, right);
    for (Gains& g : m_gains) {
        g.left *= scale;
        g.right *= scale;
    }
}

void StereoMixdown::Convert(const float* in, float* out, size_t frames) const
{
    if (m_channels == 2) {
        if (in != out)
            std::copy(in, in + 2 * frames, out);
        return;
    }
    if (m_channels == 1) {
        // Backwards, so that it works in place.
        for (size_t i = frames; i-- > 0;) {
            float sample = in[i];
            out[2 * i] = sample;
            out[2 * i + 1] = sample;
        }
        return;
    }
    // Forwards: frame i is written over samples 2i and 2i+1, which were read before.
    for (size_t i = 0; i < frames; ++i) {
        const float* frame = in + i * static_cast<size_t>(m_channels);
        float left = 0, right = 0;
        for (int c = 0; c < m_channels; ++c) {
            left += frame[c] * m_gains[static_cast<size_t>(c)].left;
            right += frame[c] * m_gains[static_cast<size_t>(c)].right;
        }
        out[2 * i] = left;
        out[2 * i + 1] = right;
    }
}

}
