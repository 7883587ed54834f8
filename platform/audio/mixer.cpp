#include "mixer.h"

#include <algorithm>
#include <utility>

#include "device_format.h"

namespace vorn::audio {

namespace {

constexpr size_t kChunkFrames = 1024;
// The lead, one callback's worth and one decoded chunk above it.
constexpr size_t kFifoFrames = kLeadFrames + 2 * kPeriodFrames + kChunkFrames;
// Callbacks that pass silent before a short sound started from silence plays.
constexpr int kStartHoldCallbacks = int((kStartHoldFrames + kPeriodFrames - 1) / kPeriodFrames);

}

void Mixer::PendingEnd::Report()
{
    if (notice)
        notice(end);
}

Mixer& Mixer::Instance()
{
    static Mixer mixer;
    return mixer;
}

Mixer::Mixer()
    : m_fifo(kFifoFrames)
    , m_chunk(kChunkFrames * kDeviceChannels)
    , m_device(&Mixer::FillOnAudioThread, this)
{
}

Mixer::~Mixer()
{
    // Nothing is reported once the program is going away.
    {
        std::lock_guard lock(m_lock);
        m_sound.reset();
    }
    m_device.Close();
}

Status Mixer::EnsureDevice()
{
    if (m_device.IsOpen() && !m_device.IsLost())
        return Status::Ok;
    m_device.Close();
    m_fifo.Clear();
    return m_device.Open() ? Status::Ok : Status::NoOutput;
}

Status Mixer::Open(const char* path, SoundId* id)
{
    if (m_sound)
        return Status::AlreadyOpen;
    std::unique_ptr<DeviceFrames> frames;
    Status status = DeviceFrames::Open(path, kDeviceRate, frames);
    if (status == Status::Ok)
        status = EnsureDevice();
    if (status != Status::Ok)
        return status;

    auto sound = std::make_unique<Sound>();
    sound->id = ++m_lastId;
    sound->frames = std::move(frames);
    *id = sound->id;
    std::lock_guard lock(m_lock);
    m_sound = std::move(sound);
    return Status::Ok;
}

Status Mixer::Play(SoundId id, EndNotice notice)
{
    if (!m_sound || m_sound->id != id)
        return Status::UnknownSound;
    if (m_device.IsLost())
        return Status::DeviceFailed;

    PendingEnd pending;
    {
        std::lock_guard lock(m_lock);
        switch (m_sound->state) {
        case State::Ready: {
            m_sound->state = State::Playing;
            m_sound->notice = std::move(notice);
            bool fromSilence = m_fifo.Size() == 0;
            pending = TopUpLocked(kLeadFrames + kPeriodFrames);
            // Only a sound that ended within that top-up leaves the caller less than the
            // lead to queue the next: output that starts from silence then waits the hold.
            // Any other starts at the next callback.
            if (fromSilence && pending.notice)
                m_silentCallbacks = kStartHoldCallbacks;
            break;
        }
        case State::Playing:
            pending = { std::exchange(m_sound->notice, std::move(notice)), End::Superseded };
            break;
        case State::Ended:
            // Played from its end: nothing is left to queue.
            pending = { std::move(notice), End::Finished };
            break;
        }
    }
    pending.Report();
    return Status::Ok;
}

Status Mixer::Close(SoundId id)
{
    if (!m_sound || m_sound->id != id)
        return Status::UnknownSound;

    std::unique_ptr<Sound> closing;
    PendingEnd pending;
    {
        std::lock_guard lock(m_lock);
        if (m_sound->state == State::Playing) {
            m_fifo.Clear();
            pending = EndPlaying(End::Aborted);
        }
        closing = std::move(m_sound);
    }
    pending.Report();
    return Status::Ok;
}

Mixer::PendingEnd Mixer::EndPlaying(End end)
{
    m_sound->state = State::Ended;
    return { std::move(m_sound->notice), end };
}

void Mixer::FillOnAudioThread(void* self, float* frames, size_t count)
{
    auto* mixer = static_cast<Mixer*>(self);
    PendingEnd pending;
    size_t filled = 0;
    {
        std::lock_guard lock(mixer->m_lock);
        if (mixer->m_device.IsLost()) {
            mixer->m_fifo.Clear();
            if (mixer->m_sound && mixer->m_sound->state == State::Playing)
                pending = mixer->EndPlaying(End::Failed);
        } else {
            pending = mixer->TopUpLocked(kLeadFrames + count);
        }
        if (mixer->m_silentCallbacks > 0)
            --mixer->m_silentCallbacks;
        else
            filled = mixer->m_fifo.Pop(frames, count);
    }
    std::fill(frames + filled * kDeviceChannels, frames + count * kDeviceChannels, 0.0f);
    pending.Report();
}

Mixer::PendingEnd Mixer::TopUpLocked(size_t target)
{
    Sound* sound = m_sound.get();
    if (!sound || sound->state != State::Playing)
        return {};
    while (m_fifo.Size() < target && m_fifo.Free() > 0) {
        size_t room = std::min(m_fifo.Free(), kChunkFrames);
        size_t got = sound->frames->Read(m_chunk.data(), room);
        if (got == 0)
            return EndPlaying(sound->frames->ReadFailed() ? End::Failed : End::Finished);
        m_fifo.Push(m_chunk.data(), got);
    }
    return {};
}

}
