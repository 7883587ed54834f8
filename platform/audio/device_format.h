// The one format in which the backend feeds its output: interleaved stereo floats at the
// output's own rate. Files already in it reach the output bit for bit.
#pragma once

#include <cstddef>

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
// Frames of one SDL device buffer (about 23 ms): what SDL plays after a STOP.
constexpr int kPeriodFrames = 1024;
// Output that starts from silence waits up to this long (about 23 ms) before it plays, so
// that a file shorter than the notice lead can still have the next one queued behind it.
constexpr size_t kStartHoldFrames = 1024;

}
