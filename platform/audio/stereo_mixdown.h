// Any channel count to the output's stereo: stereo as it is, mono on both sides, more
// channels mixed down by their WAV speaker positions, none of them dropped.
#pragma once

#include <cstddef>
#include <vector>

namespace vorn::audio {

class StereoMixdown {
public:
    explicit StereoMixdown(int channels);

    // frames frames of the file's channels from in to stereo frames at out. in and out
    // may be the same buffer when it holds max(channels, 2) samples a frame.
    void Convert(const float* in, float* out, size_t frames) const;

private:
    struct Gains {
        float left;
        float right;
    };

    int m_channels;
    std::vector<Gains> m_gains;  // per file channel, scaled so that no sum can clip
};

}
