#include "sdl_output.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <pthread.h>
#include <utility>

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

// A STOP soon followed by PLAY, or a pause between files, keeps the device.
constexpr auto kCloseAfterStopped = std::chrono::seconds(1);

}

std::shared_ptr<Output> SdlOutput::Open(Pull pull, void* context, Drivers drivers)
{
    if (!InitAudio(drivers))
        return nullptr;
    std::shared_ptr<SdlOutput> output(new SdlOutput(pull, context));
    // The hardware's own rate where it has one; the format and channels SDL converts.
    if (!output->OpenDevice(DeviceRate(), SDL_AUDIO_ALLOW_FREQUENCY_CHANGE))
        return nullptr;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "disk") != 0)
        output->m_closer = std::thread(&SdlOutput::RunCloser, output.get());
    return output;
}

bool SdlOutput::OpenDevice(int rate, int changes)
{
    SDL_AudioSpec wanted {}, got {};
    wanted.freq = rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kDeviceChannels;
    wanted.samples = kPeriodFrames;
    wanted.callback = CallbackOnAudioThread;
    wanted.userdata = this;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, changes);
    if (device == 0)
        return false;
    std::lock_guard id(m_idLock);
    m_device = device;
    m_reopenFailed = false;
    m_rate = got.freq;
    m_bufferFrames = got.samples;
    return true;
}

SdlOutput::~SdlOutput()
{
    if (m_closer.joinable()) {
        {
            std::lock_guard lock(m_openLock);
            m_quit = true;
        }
        m_closerWake.notify_one();
        m_closer.join();
    }
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
}

void SdlOutput::Start()
{
    std::lock_guard lock(m_openLock);
    m_stopped = false;
    ++m_stops;
    if (m_device == 0 && !OpenDevice(m_rate, 0)) {
        std::lock_guard id(m_idLock);
        m_reopenFailed = true;
        return;
    }
    SDL_PauseAudioDevice(m_device, 0);
}

void SdlOutput::Stop()
{
    {
        std::lock_guard lock(m_openLock);
        if (m_device != 0)
            SDL_PauseAudioDevice(m_device, 1);
        m_stopped = true;
        ++m_stops;
    }
    m_lastGiven = 0;
    m_closerWake.notify_one();
}

void SdlOutput::RunCloser()
{
    pthread_setname_np(pthread_self(), "vorn-sdl-closer");
    std::unique_lock lock(m_openLock);
    for (;;) {
        m_closerWake.wait(lock, [&] { return m_quit || (m_stopped && m_device != 0); });
        if (m_quit)
            return;
        unsigned stops = m_stops;
        if (m_closerWake.wait_for(lock, kCloseAfterStopped, [&] { return m_quit || m_stops != stops; }))
            continue;
        SDL_AudioDeviceID device = 0;
        {
            std::lock_guard id(m_idLock);
            device = std::exchange(m_device, 0);
        }
        SDL_CloseAudioDevice(device);
    }
}

size_t SdlOutput::NeedAheadFrames() const
{
    // The buffer that plays and the one after it: each callback takes a whole buffer, so
    // the next file must be there one buffer before the last frame is heard.
    return 2 * m_bufferFrames;
}

bool SdlOutput::IsLost() const
{
    std::lock_guard id(m_idLock);
    if (m_device == 0)
        return m_reopenFailed;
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
