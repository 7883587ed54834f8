// What the sequencer needs of a sound output, and the one place that chooses which one plays:
// the desktop's sound server through libpulse when one answers, SDL2 for everything else.
// VORN_AUDIO=pulse or VORN_AUDIO=sdl forces one; SDL_AUDIODRIVER naming an SDL driver
// other than pulseaudio chooses SDL.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

namespace vorn::audio {

class Output {
public:
    using Clock = std::chrono::steady_clock;
    // Gives up to count frames; the frames given. Runs on the output's own thread and
    // only copies.
    using Pull = size_t (*)(void* context, float* frames, size_t count);

    virtual ~Output() = default;
    // Whether it has been opened and can take frames; a server output opens in the
    // background, and until then only IsReady, WaitReady and IsLost may be called.
    virtual bool IsReady() const { return true; }
    // Waits, on any thread but the window's, until it is ready or lost or the deadline
    // has passed; whether it is ready.
    virtual bool WaitReady(Clock::time_point deadline) { (void)deadline; return IsReady(); }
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
    // How far before the last frame of a file is heard the output needs the next file's
    // first frames, so as not to run dry: the block the server reads at once, as seen
    // while it plays.
    virtual size_t NeedAheadFrames() const = 0;
    // The server or device was lost (killed, unplugged, write failed), or never answered
    // and gave up. Any thread.
    virtual bool IsLost() const = 0;
};

// Null when no output can be opened. A server that is there but does not answer at once
// gives an output that is not ready yet; one that is not there at all gives SDL's (unless
// forced), and one that does not answer never does: on Debian, ALSA's default device is
// that same server.
std::shared_ptr<Output> OpenOutput(Output::Pull pull, void* context);

}
