// The one format in which the backend feeds the output device. Files already in it
// reach the device bit for bit; SDL converts it further if the hardware wants another.
#pragma once

#include <cstddef>

namespace vorn::audio {

constexpr int kDeviceRate = 44100;
// File rates converted: from telephone speech well below 8 kHz to twice the highest rate
// that sound hardware runs at. libsoxr converts more, but a WAV header that claims 1 Hz
// takes it 16 MB of filter, and tens of MHz are no sound a file holds.
constexpr int kMinFileRate = 1000;
constexpr int kMaxFileRate = 1536000;
constexpr int kDeviceChannels = 2;
constexpr size_t kFrameBytes = kDeviceChannels * sizeof(float);
// Frames per device callback: about 11.6 ms, the longest a PLAY or a close waits for the
// next callback to act on it.
constexpr int kPeriodFrames = 512;
// How far decoding runs ahead of the device: the time the caller has to open and play the
// next file after an end notice before a gap would open.
constexpr size_t kLeadFrames = kDeviceRate * 3 / 10;
// How long output that starts from silence with a sound shorter than the lead is held
// back (about 23 ms), so that the caller has that long to queue the next file behind it.
constexpr size_t kStartHoldFrames = 1024;

}
