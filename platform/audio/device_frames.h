// A sound file's frames in the output's format: stereo floats at the output's rate.
// Stereo and mono files at that rate are copied (mono to both channels), so they reach the
// output unchanged; any other rate is converted once, by libsoxr.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "audio_backend.h"
#include "resampler.h"
#include "sound_file.h"
#include "stereo_mixdown.h"

namespace vorn::audio {

class DeviceFrames {
public:
    DeviceFrames(const DeviceFrames&) = delete;
    DeviceFrames& operator=(const DeviceFrames&) = delete;

    static Status Open(const char* path, int outputRate, std::unique_ptr<DeviceFrames>& frames);
    static Status Open(std::unique_ptr<SoundFile> file, int outputRate, std::unique_ptr<DeviceFrames>& frames);
    // Whether its rate is one that is converted at all.
    static bool CanConvert(const SoundFile& file);

    // Up to count output frames into out; 0 once the file has been read to its end.
    // Runs on the decoder thread: it reads the file.
    size_t Read(float* out, size_t count);
    bool ReadFailed() const { return m_failed || m_file->ReadFailed(); }

private:
    explicit DeviceFrames(std::unique_ptr<SoundFile> file);

    // Up to count file frames, as stereo, into out.
    size_t ReadStereo(float* out, size_t count);
    size_t ReadConverted(float* out, size_t count);
    bool RefillInput();

    std::unique_ptr<SoundFile> m_file;
    StereoMixdown m_mixdown;
    std::unique_ptr<Resampler> m_resampler;
    std::vector<float> m_read;   // file frames in the file's channels
    std::vector<float> m_input;  // stereo frames at the file's rate, waiting to be converted
    size_t m_inputFrames { 0 };
    size_t m_inputTaken { 0 };
    bool m_inputEnded { false };
    bool m_failed { false };
};

}
