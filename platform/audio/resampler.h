// Stereo float frames from one rate to another with libsoxr at very high quality: the
// output of N input frames is N * outRate / inRate frames (to a frame), nothing skipped.
#pragma once

#include <cstddef>

struct soxr;

namespace vorn::audio {

class Resampler {
public:
    Resampler() = default;
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // False when libsoxr cannot convert between the two rates.
    bool Start(double inRate, double outRate);

    // Converts from in (inFrames) into out (room for outFrames); in null flushes what is
    // still held after the last input. Sets the frames taken and made; false on an error.
    bool Process(const float* in, size_t inFrames, size_t* taken, float* out, size_t outFrames, size_t* made);

private:
    soxr* m_soxr { nullptr };
};

}
