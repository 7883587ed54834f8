#include "output_device.h"

#include <SDL.h>

#include "device_format.h"

namespace vorn::audio {

bool OutputDevice::InitAudio()
{
    if (SDL_WasInit(SDL_INIT_AUDIO))
        return true;
    // Qt owns SIGINT and SIGTERM; SDL's handlers would swallow them into an event queue
    // that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vorn");
    // The disk driver announces itself as a critical message at every open; our errors
    // reach the user as codes.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

bool OutputDevice::Open()
{
    if (m_device != 0)
        return true;
    if (!InitAudio())
        return false;

    SDL_AudioSpec wanted {};
    wanted.freq = kDeviceRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kDeviceChannels;
    wanted.samples = kPeriodFrames;
    wanted.callback = CallbackOnAudioThread;
    wanted.userdata = this;
    // No allowed changes: SDL converts to whatever the hardware takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_device == 0)
        return false;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void OutputDevice::Close()
{
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
}

bool OutputDevice::IsLost() const
{
    return m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

void SDLCALL OutputDevice::CallbackOnAudioThread(void* self, Uint8* stream, int len)
{
    auto* device = static_cast<OutputDevice*>(self);
    device->m_fill(device->m_context, reinterpret_cast<float*>(stream), static_cast<size_t>(len) / kFrameBytes);
}

}
