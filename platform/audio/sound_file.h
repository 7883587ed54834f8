// A WAV file as libsndfile streams it: frames in the file's own channels and rate, as
// floats, read a piece at a time so that memory does not grow with the file.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <memory>

#include "audio_backend.h"

namespace vorn::audio {

class SoundFile {
public:
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    static Status Open(const char* path, std::unique_ptr<SoundFile>& file);

    int Channels() const { return m_info.channels; }
    int Rate() const { return m_info.samplerate; }
    // Interleaved frames into out (frames * Channels() floats); fewer at the end, 0 after
    // it, and never past the frame count the header declares (a GSM 6.10 decoder gives a
    // last block of noise beyond it). Runs on the decoder thread.
    size_t ReadFrames(float* out, size_t frames);
    bool ReadFailed() const { return m_readFailed; }

private:
    SoundFile(SNDFILE* file, int fd, const SF_INFO& info) : m_file(file), m_fd(fd), m_info(info) { }

    SNDFILE* m_file;
    int m_fd;
    SF_INFO m_info;
    bool m_readFailed { false };
    sf_count_t m_framesRead { 0 };
};

}
