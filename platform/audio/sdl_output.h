// The SDL2 output: plain ALSA, and the dummy and disk drivers that tests use. Opened at
// the default device's own rate where its driver can say. SDL2 goes on writing silence to
// a paused device, so a device left stopped for a while is closed, on a thread of its own
// (closing waits out what the driver holds), and the next Start opens it again at the
// same rate. The disk driver stays open, paused: it truncates its file at each open.
// SDL_AUDIODRIVER picks the driver.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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
    bool OpenDevice(int rate, int changes);
    void RunCloser();
    static void SDLCALL CallbackOnAudioThread(void* self, Uint8* stream, int len);

    Pull m_pull;
    void* m_context;
    // 0 while closed. Written under both locks; m_idLock alone guards asking its status.
    SDL_AudioDeviceID m_device { 0 };
    mutable std::mutex m_idLock;
    bool m_reopenFailed { false };
    int m_rate { 0 };
    size_t m_bufferFrames { 0 };
    // Held while the device is opened or closed, so that a Start waits for a close under way.
    std::mutex m_openLock;
    std::condition_variable m_closerWake;
    bool m_stopped { true };
    bool m_quit { false };
    unsigned m_stops { 0 };
    std::thread m_closer;
    // Sound frames of the last callback: what the device plays now.
    std::atomic<size_t> m_lastGiven { 0 };
};

}
