// The SDL2 output device: opened once, on first use, in the device format, and kept open;
// closing one blocks for a buffer or more. SDL_AUDIODRIVER picks the driver.
#pragma once

#include <SDL_audio.h>

#include <cstddef>

namespace vorn::audio {

class OutputDevice {
public:
    // Fills frames device frames; runs on the audio thread.
    using FillOnAudioThread = void (*)(void* context, float* frames, size_t count);

    OutputDevice(FillOnAudioThread fill, void* context) : m_fill(fill), m_context(context) { }
    ~OutputDevice() { Close(); }
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    // False when there is no driver or no device to open.
    bool Open();
    void Close();
    bool IsOpen() const { return m_device != 0; }
    // True once an open device has been lost (unplugged, server gone, write failed).
    // Safe on any thread; SDL 2.26 keeps calling the callback after a loss.
    bool IsLost() const;

private:
    static void SDLCALL CallbackOnAudioThread(void* self, Uint8* stream, int len);
    static bool InitAudio();

    FillOnAudioThread m_fill;
    void* m_context;
    SDL_AudioDeviceID m_device { 0 };
};

}
