// A sound file's frames in the device's format. Stereo and mono files at the device's
// rate are copied (mono to both channels), so they reach the device unchanged; any other
// rate or channel count goes through an SDL audio stream.
#pragma once

#include <SDL_audio.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "audio_backend.h"
#include "sound_file.h"

namespace vorn::audio {

class DeviceFrames {
public:
    ~DeviceFrames();
    DeviceFrames(const DeviceFrames&) = delete;
    DeviceFrames& operator=(const DeviceFrames&) = delete;

    static Status Open(const char* path, std::unique_ptr<DeviceFrames>& frames);

    // Up to count device frames into out; 0 once the file has been read to its end.
    // Called with the mixer's lock held, on the audio thread or inside PlaySound.
    size_t ReadLocked(float* out, size_t count);
    bool ReadFailed() const { return m_failed || m_file->ReadFailed(); }

private:
    explicit DeviceFrames(std::unique_ptr<SoundFile> file) : m_file(std::move(file)) { }

    size_t ReadCopiedLocked(float* out, size_t count);
    size_t ReadConvertedLocked(float* out, size_t count);
    void FeedStreamLocked();

    std::unique_ptr<SoundFile> m_file;
    SDL_AudioStream* m_stream { nullptr };
    std::vector<float> m_feed;
    bool m_flushed { false };
    bool m_failed { false };
};

}
