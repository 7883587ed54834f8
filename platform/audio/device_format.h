// The one format in which the backend feeds its output: interleaved stereo floats at the
// output's own rate. Files already in it reach the output bit for bit.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vorn::audio {

// The rate asked for where the output cannot say its own.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr size_t kFrameBytes = kDeviceChannels * sizeof(float);
// File rates converted: from telephone speech well below 8 kHz to twice the highest rate
// that sound hardware runs at. libsoxr converts more, but a WAV header that claims 1 Hz
// takes it 16 MB of filter, and tens of MHz are no sound a file holds.
constexpr int kMinFileRate = 1000;
constexpr int kMaxFileRate = 1536000;
// Frames of one SDL device buffer (about 46 ms at 44.1 kHz): what SDL plays after a STOP.
// SDL's audio thread must come back within about a buffer, and on a busy machine it came
// 30-90 ms late, at nice -20 or even SCHED_FIFO, while handing it the frames takes
// microseconds: 50 joins with two busy loops per core had 30-117 dropouts at 1,024
// frames, 0-23 at 2,048. Twice that held, but told the end a quarter of a second early.
constexpr int kPeriodFrames = 2048;

// How long frames last at a rate; a rate not known yet counts as 1 Hz.
inline std::chrono::steady_clock::duration FramesTime(uint64_t frames, int rate)
{
    uint64_t hz = rate > 0 ? uint64_t(rate) : 1;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::microseconds(frames * 1000000 / hz));
}

}
