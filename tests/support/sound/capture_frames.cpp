/*
 * Measures and reads a growing file of stereo float frames, with ReadCaptureFrames collecting what
 * ForEachCaptureChunk streams.
 */
#include "tests/support/sound/capture_frames.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace vorn::test {

size_t CaptureFrames(const std::string& path)
{
    struct stat st {};
    // A frame is 8 bytes and the division drops one half written: 20 bytes give 2 frames. A
    // missing file gives 0.
    return stat(path.c_str(), &st) == 0 ? size_t(st.st_size) / kCaptureFrameBytes : 0;
}

void ForEachCaptureChunk(const std::string& path, size_t from,
    const std::function<bool(const float* frames, size_t count)>& chunk, size_t chunkFrames)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff(from * kCaptureFrameBytes));
    std::vector<float> buffer(kCaptureChannels * chunkFrames);
    while (in) {
        in.read(reinterpret_cast<char*>(buffer.data()), std::streamsize(buffer.size() * sizeof(float)));
        // The last read usually falls short and ends the loop, but gcount still tells how much of
        // the buffer is valid.
        size_t frames = size_t(in.gcount()) / kCaptureFrameBytes;
        if (frames == 0 || !chunk(buffer.data(), frames))
            return;
    }
}

std::vector<float> ReadCaptureFrames(const std::string& path, size_t from, size_t count)
{
    std::vector<float> samples;
    if (count == 0)
        return samples;
    ForEachCaptureChunk(path, from, [&](const float* frames, size_t got) {
        // Trims the last chunk: with count 100000, the second chunk of 65536 adds only 34464
        // frames.
        size_t take = std::min(got, count - samples.size() / kCaptureChannels);
        samples.insert(samples.end(), frames, frames + kCaptureChannels * take);
        return samples.size() / kCaptureChannels < count;
    }, std::min<size_t>(count, 65536));
    return samples;
}

}
