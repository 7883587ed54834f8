/*
 * Generates noise, silence and sines and writes them through libsndfile, with one helper that
 * opens every sound file for writing. For a noise file it also works out the stereo floats to
 * expect, either from the values written or by reading the closed file back. Long files go through
 * a piece-wise writer that holds one piece at a time.
 */
#include "tests/support/sound/wav_fixture.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>

namespace vorn::test {

namespace {

// Decoded files are written from ints too, but their expected samples are read back, because the
// encoding may not keep the values.
enum class Kind { Ints, Floats, Decoded };

struct Samples {
    Kind kind;
    int bits;  // of the ints written
};

// Goes by the subtype alone, whatever the container. Doubles are written from floats, which they
// hold exactly.
Samples SamplesFor(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8: return { Kind::Ints, 8 };
    case SF_FORMAT_PCM_16: return { Kind::Ints, 16 };
    case SF_FORMAT_PCM_24: return { Kind::Ints, 24 };
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE: return { Kind::Floats, 0 };
    default: return { Kind::Decoded, 16 };
    }
}

SF_INFO InfoFor(int format, int channels, int rate)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    // A bare subtype has no container bits set, so it becomes a WAV; a format that names its
    // container passes unchanged.
    info.format = (format & SF_FORMAT_TYPEMASK) ? format : (SF_FORMAT_WAV | format);
    return info;
}

SNDFILE* CreateWav(const std::string& path, int format, int channels, int rate)
{
    SF_INFO info = InfoFor(format, channels, rate);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // With no handle to ask, libsndfile reports the error of the last failed open.
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    return file;
}

// Full-scale 32-bit values whose low bits are zero, so that libsndfile stores them
// exactly at the file's depth; device value = sample / 2^31.
std::vector<int> NoiseInts(std::mt19937& random, size_t count, int bits)
{
    // For 16 bits top is 32767 and the shift factor 65536, so the largest sample is 2147418112,
    // still within an int. Magnitudes start at 1, which keeps zero out.
    const int top = (1 << (bits - 1)) - 1;
    std::uniform_int_distribution<int> magnitude(1, top);
    std::vector<int> samples(count);
    for (int& s : samples)
        s = magnitude(random) * (random() & 1 ? 1 : -1) * (1 << (32 - bits));
    return samples;
}

std::vector<float> NoiseFloats(std::mt19937& random, size_t count)
{
    // The lower bound keeps every sample clear of zero, the upper one short of full scale.
    std::uniform_real_distribution<float> magnitude(0.001f, 0.999f);
    std::vector<float> samples(count);
    for (float& s : samples)
        s = magnitude(random) * (random() & 1 ? 1.0f : -1.0f);
    return samples;
}

std::vector<float> DecodeWithLibsndfile(const std::string& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // libsndfile counts frames here, so the buffer needs frames times channels samples.
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

// Anything but two channels has each sample doubled, which makes one stereo frame per file frame
// only for mono.
std::vector<float> SpreadToStereo(const std::vector<float>& samples, int channels)
{
    if (channels == 2)
        return samples;
    std::vector<float> stereo;
    for (float s : samples) {
        stereo.push_back(s);
        stereo.push_back(s);
    }
    return stereo;
}

}

WavFixture WriteNoiseWav(const std::string& path, WavFormat format, int channels, int rate,
    size_t frames, uint32_t seed)
{
    std::mt19937 random(seed);
    SNDFILE* file = CreateWav(path, format.format, channels, rate);
    Samples kind = SamplesFor(format.format);
    std::vector<float> values;
    if (kind.kind == Kind::Floats) {
        values = NoiseFloats(random, frames * channels);
        sf_writef_float(file, values.data(), static_cast<sf_count_t>(frames));
    } else {
        std::vector<int> ints = NoiseInts(random, frames * channels, kind.bits);
        sf_writef_int(file, ints.data(), static_cast<sf_count_t>(frames));
        // Dividing by 2^31 loses nothing: a 24-bit sample has at most 23 significant bits, which a
        // float holds. The 16-bit step 65536 becomes 2^-15.
        for (int s : ints)
            values.push_back(static_cast<float>(std::ldexp(static_cast<double>(s), -31)));
    }
    // Closing completes the header and flushes the data, so it has to come before the file is
    // decoded.
    sf_close(file);
    if (kind.kind == Kind::Decoded)
        values = DecodeWithLibsndfile(path);
    return { path, SpreadToStereo(values, channels) };
}

// Asks about the same SF_INFO that CreateWav would open with, so the answer fits what the writers
// do.
bool CanWrite(WavFormat format, int channels, int rate)
{
    SF_INFO info = InfoFor(format.format, channels, rate);
    return sf_format_check(&info) != 0;
}

namespace {

// Bounds the memory used: a stereo piece of ints takes 512 KB however long the file is.
constexpr size_t kPieceFrames = 65536;

// Writes frames in pieces that piece(samples, frames) fills.
void WritePieces(const std::string& path, int channels, int rate, size_t frames,
    const std::function<void(std::vector<int>&, size_t)>& piece)
{
    SNDFILE* file = CreateWav(path, SF_FORMAT_PCM_16, channels, rate);
    std::vector<int> samples;
    for (size_t done = 0; done < frames;) {
        // 150000 frames go out as 65536, 65536 and 18928.
        size_t n = std::min(frames - done, kPieceFrames);
        // The callback is given a count of samples, not frames, and must leave at least that many
        // in the vector, as the write reads them all.
        piece(samples, n * size_t(channels));
        sf_writef_int(file, samples.data(), static_cast<sf_count_t>(n));
        done += n;
    }
    sf_close(file);
}

}

void WriteLongNoiseWav(const std::string& path, int channels, int rate, size_t frames, uint32_t seed)
{
    std::mt19937 random(seed);
    // The generator is shared by all pieces, so the noise runs on from one to the next instead of
    // repeating.
    WritePieces(path, channels, rate, frames, [&](std::vector<int>& samples, size_t count) { samples = NoiseInts(random, count, 16); });
}

void WriteSilentWav(const std::string& path, int channels, int rate, size_t frames)
{
    WritePieces(path, channels, rate, frames, [](std::vector<int>& samples, size_t count) { samples.assign(count, 0); });
}

void WriteSineWav(const std::string& path, int channels, int rate, size_t frames, double hz)
{
    SNDFILE* file = CreateWav(path, SF_FORMAT_PCM_16, channels, rate);
    std::vector<short> samples;
    for (size_t i = 0; i < frames; ++i) {
        // The peak of 16384 is half of 32768, and every channel gets the same sample.
        auto s = static_cast<short>(std::lround(16384.0 * std::sin(2 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c)
            samples.push_back(s);
    }
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

void WriteFloatSineWav(const std::string& path, int channels, int rate, size_t frames, double hz)
{
    SNDFILE* file = CreateWav(path, SF_FORMAT_FLOAT, channels, rate);
    std::vector<float> samples;
    for (size_t i = 0; i < frames; ++i) {
        auto s = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * double(i) / rate));
        for (int c = 0; c < channels; ++c)
            samples.push_back(s);
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the function returns. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << text;
}

}
