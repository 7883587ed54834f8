// The SDL2 output: plain ALSA, and the dummy and disk drivers that tests use. Opened once,
// at the default device's own rate where its driver can say, and kept open (closing
// blocks for a buffer or more, and the disk driver truncates its file at each open);
// stopped means paused. SDL_AUDIODRIVER picks the driver.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <memory>

#include "output.h"

namespace vorn::audio {

class SdlOutput : public Output {
public:
    enum class Drivers {
        Any,           // SDL_AUDIODRIVER's, else SDL's first that opens
        NotTheServer,  // as Any, but ALSA where SDL_AUDIODRIVER names none
    };
    static std::shared_ptr<Output> Open(Pull pull, void* context, Drivers drivers);
    ~SdlOutput() override;

    int Rate() const override { return m_rate; }
    void Start() override;
    void Stop() override;
    void Kick() override { }
    size_t UnheardFrames() override { return m_lastGiven; }
    size_t NeedAheadFrames() const override;
    bool IsLost() const override;

private:
    SdlOutput(Pull pull, void* context) : m_pull(pull), m_context(context) { }
    static void SDLCALL CallbackOnAudioThread(void* self, Uint8* stream, int len);

    Pull m_pull;
    void* m_context;
    SDL_AudioDeviceID m_device { 0 };
    int m_rate { 0 };
    size_t m_bufferFrames { 0 };
    // Sound frames of the last callback: what the device plays now.
    std::atomic<size_t> m_lastGiven { 0 };
};

}
