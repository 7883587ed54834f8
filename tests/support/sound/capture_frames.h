// The file SDL's disk driver writes for the sound backend: whole frames of interleaved
// stereo floats, the device's own format, read back as it grows.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vorn::test {

constexpr size_t kCaptureChannels = 2;
constexpr size_t kCaptureFrameBytes = kCaptureChannels * sizeof(float);

// The whole frames written so far.
size_t CaptureFrames(const std::string& path);
// Up to count frames from frame from on, interleaved.
std::vector<float> ReadCaptureFrames(const std::string& path, size_t from = 0,
    size_t count = std::numeric_limits<size_t>::max());
// The same in chunks, for files too long to hold; stops when chunk answers false.
void ForEachCaptureChunk(const std::string& path, size_t from,
    const std::function<bool(const float* frames, size_t count)>& chunk, size_t chunkFrames = 65536);

}
