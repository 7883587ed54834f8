// WAV files for the tests, written byte by byte (16-bit PCM, mono), so that a test needs
// no sound library of its own.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace vorn::test {

// A tone of hz riding on a positive offset: it never touches zero, so where it begins
// and ends stands out from silence at the output, and its pitch tells which file it is.
inline void WriteToneFrames(const std::string& path, double hz, uint32_t frames, int rate = 44100)
{
    const uint32_t dataBytes = frames * 2;
    auto u32 = [](uint32_t v) { return std::string { char(v), char(v >> 8), char(v >> 16), char(v >> 24) }; };
    auto u16 = [](uint16_t v) { return std::string { char(v), char(v >> 8) }; };
    std::string bytes = "RIFF" + u32(36 + dataBytes) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1)
        + u32(uint32_t(rate)) + u32(uint32_t(rate) * 2) + u16(2) + u16(16) + "data" + u32(dataBytes);
    bytes.reserve(bytes.size() + dataBytes);
    const double step = 2.0 * M_PI * hz / rate;
    for (uint32_t i = 0; i < frames; ++i)
        bytes += u16(uint16_t(int16_t(std::lround(8000.0 + 6000.0 * std::sin(step * i)))));
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void WriteToneWav(const std::string& path, double hz, int ms, int rate = 44100)
{
    WriteToneFrames(path, hz, uint32_t(int64_t(rate) * ms / 1000), rate);
}

}
