// Plays one open sound at a time into a queue of device frames that runs ahead of the
// device, so the next file can be queued straight behind the last frames of the one
// before. Implements the backend contract (audio_backend.h).

#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "audio_backend.h"
#include "device_frames.h"
#include "frame_fifo.h"
#include "output_device.h"

namespace vorn::audio {

class Mixer {
public:
    static Mixer& Instance();
    ~Mixer();

    Status Open(const char* path, SoundId* id);
    Status Play(SoundId id, EndNotice notice);
    Status Close(SoundId id);

private:
    enum class State { Ready, Playing, Ended };
    struct Sound {
        SoundId id { 0 };
        std::unique_ptr<DeviceFrames> frames;
        State state { State::Ready };
        EndNotice notice;
    };
    // An end to report, once the lock is released.
    struct PendingEnd {
        EndNotice notice;
        End end { End::Finished };
        void Report();
    };

    Mixer();
    Status EnsureDevice();
    static void FillOnAudioThread(void* self, float* frames, size_t count);
    // Decodes the playing sound until the queue holds target frames or the sound ends.
    PendingEnd TopUpLocked(size_t target);
    PendingEnd EndPlaying(End end);

    std::mutex m_lock;  // guards m_sound's state and notice, and m_fifo
    std::unique_ptr<Sound> m_sound;
    SoundId m_lastId { 0 };
    FrameFifo m_fifo;
    int m_silentCallbacks { 0 };  // still to pass before queued frames start playing
    std::vector<float> m_chunk;
    // Last, so that it is closed, and its thread stopped, before the rest goes.
    OutputDevice m_device;
};

}
