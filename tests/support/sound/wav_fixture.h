// WAV fixtures for the sound tests, written with libsndfile, and the samples the output
// device should receive for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files/temp_folder.h"

namespace vorn::test {

struct WavFormat {
    const char* name;
    // A libsndfile format: a subtype (SF_FORMAT_PCM_16...), with SF_FORMAT_WAV unless it
    // names another container.
    int format;
};

struct WavFixture {
    std::string path;
    // Interleaved stereo floats as the device gets them: the file's frames, mono spread
    // over both channels. Only meaningful at the device's rate. Worked out from the
    // samples written for 8, 16 and 24-bit PCM and float files; as libsndfile decodes the
    // file for any other kind.
    std::vector<float> deviceSamples;
};

// A file of noise that never has a zero sample, so that its start stands out from
// silence. Different seeds give different noise.
WavFixture WriteNoiseWav(const std::string& path, WavFormat format, int channels, int rate,
    size_t frames, uint32_t seed);
// Whether libsndfile can write that kind of file at all (ADPCM takes two channels at most).
bool CanWrite(WavFormat format, int channels, int rate);
// A long 16-bit file of such noise, written a piece at a time and kept nowhere in memory
// (the samples of a 200 MB file would not fit beside the program being measured).
void WriteLongNoiseWav(const std::string& path, int channels, int rate, size_t frames, uint32_t seed);
// A 16-bit file of digital silence, written a piece at a time.
void WriteSilentWav(const std::string& path, int channels, int rate, size_t frames);
// A sine of the given frequency at half scale, 16-bit.
void WriteSineWav(const std::string& path, int channels, int rate, size_t frames, double hz);
// The same in 32-bit float, with no quantisation noise to hide a converter's.
void WriteFloatSineWav(const std::string& path, int channels, int rate, size_t frames, double hz);
// A file that is anything but a WAV file.
void WriteTextFile(const std::string& path, const std::string& text);

// A fresh directory under the system's temporary one, removed with the object.
class TempDir {
public:
    std::string Path(const std::string& name) const { return m_folder.File(name); }

private:
    vorn::test::TempFolder m_folder { "vorn-sound" };
};

}
