#include "sdl_output.h"

#include <SDL.h>

#include <algorithm>

#include "device_format.h"

namespace vorn::audio {

namespace {

bool InitAudio(SdlOutput::Drivers drivers)
{
    if (SDL_WasInit(SDL_INIT_AUDIO))
        return true;
    // A hint gives way to the environment variable of the same name.
    if (drivers == SdlOutput::Drivers::NotTheServer)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
    // Qt owns SIGINT and SIGTERM; SDL's handlers would swallow them into an event queue
    // that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vorn");
    // The disk driver announces itself as a critical message at every open; our errors
    // reach the user as codes.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// The default device's own rate, where its driver can say (SDL's pulseaudio driver: the
// server's sink), so that a file at that rate is converted nowhere; 44.1 kHz elsewhere.
int DeviceRate()
{
    SDL_AudioSpec spec {};
    char* name = nullptr;
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) != 0)
        return kDeviceRate;
    SDL_free(name);
    return spec.freq >= kMinFileRate && spec.freq <= kMaxFileRate ? spec.freq : kDeviceRate;
}

}

std::shared_ptr<Output> SdlOutput::Open(Pull pull, void* context, Drivers drivers)
{
    if (!InitAudio(drivers))
        return nullptr;
    std::unique_ptr<SdlOutput> output(new SdlOutput(pull, context));
    SDL_AudioSpec wanted {}, got {};
    wanted.freq = DeviceRate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kDeviceChannels;
    wanted.samples = kPeriodFrames;
    wanted.callback = CallbackOnAudioThread;
    wanted.userdata = output.get();
    // The hardware's own rate where it has one; the format and channels SDL converts.
    output->m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (output->m_device == 0)
        return nullptr;
    output->m_rate = got.freq;
    output->m_bufferFrames = got.samples;
    return output;
}

SdlOutput::~SdlOutput()
{
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
}

void SdlOutput::Start()
{
    SDL_PauseAudioDevice(m_device, 0);
}

void SdlOutput::Stop()
{
    SDL_PauseAudioDevice(m_device, 1);
    m_lastGiven = 0;
}

size_t SdlOutput::NeedAheadFrames() const
{
    // The buffer that plays and the one after it: each callback takes a whole buffer, so
    // the next file must be there one buffer before the last frame is heard.
    return 2 * m_bufferFrames;
}

bool SdlOutput::IsLost() const
{
    return SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

void SDLCALL SdlOutput::CallbackOnAudioThread(void* self, Uint8* stream, int len)
{
    auto* output = static_cast<SdlOutput*>(self);
    auto* frames = reinterpret_cast<float*>(stream);
    size_t count = static_cast<size_t>(len) / kFrameBytes;
    size_t given = output->m_pull(output->m_context, frames, count);
    std::fill(frames + given * kDeviceChannels, frames + count * kDeviceChannels, 0.0f);
    output->m_lastGiven = given;
}

}
