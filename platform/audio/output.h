// What the mixer needs of a sound output, and the one place that chooses which one plays:
// the desktop's sound server through libpulse when one answers, SDL2 for everything else.
// VORN_AUDIO=pulse or VORN_AUDIO=sdl forces one; SDL_AUDIODRIVER naming an SDL driver
// other than pulseaudio chooses SDL.
#pragma once

#include <cstddef>
#include <memory>

namespace vorn::audio {

class Output {
public:
    // Gives up to count frames; the frames given. Runs on the output's own thread and
    // only copies.
    using Pull = size_t (*)(void* context, float* frames, size_t count);

    virtual ~Output() = default;
    // The rate it plays at, the server's own where it can say.
    virtual int Rate() const = 0;
    // Begins taking frames, from silence; what it still held is dropped.
    virtual void Start() = 0;
    // Drops what it holds, so that silence follows within about one period, and stops
    // taking frames: no stream runs while stopped.
    virtual void Stop() = 0;
    // Frames have become available: take them now if it is waiting for them.
    virtual void Kick() = 0;
    // Frames taken but not yet heard.
    virtual size_t UnheardFrames() = 0;
    // How long before the last frame of a file is heard the caller must learn of its end,
    // so that the next file can be queued before the output runs dry.
    virtual size_t NoticeLeadFrames() const = 0;
    // The server or device was lost (killed, unplugged, write failed). Any thread.
    virtual bool IsLost() const = 0;
};

// Null when no output can be opened.
std::unique_ptr<Output> OpenOutput(Output::Pull pull, void* context);

}
