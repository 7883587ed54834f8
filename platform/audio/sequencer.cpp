#include "sequencer.h"

#include <utility>

#include "device_format.h"

namespace vorn::audio {

namespace {

// How long a server that is there has to answer the open, waited for on the decoder thread.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(1000);

}

void Sequencer::PendingEnd::Report()
{
    if (notice)
        notice(end);
}

Sequencer& Sequencer::Instance()
{
    static Sequencer sequencer;
    return sequencer;
}

Sequencer::Sequencer() : m_ring(kRingFrames), m_piece(kPieceFrames * kDeviceChannels)
{
    m_decoder = std::thread(&Sequencer::RunDecoder, this);
}

Sequencer::~Sequencer()
{
    // Nothing is reported once the program is going away.
    {
        std::lock_guard lock(m_lock);
        m_quit = true;
        m_sound.reset();
    }
    m_wake.notify_all();
    m_decoder.join();
    std::lock_guard output(m_outputLock);
    m_output.reset();
}

Status Sequencer::EnsureOutput()
{
    std::lock_guard output(m_outputLock);
    if (m_output && !m_output->IsLost()) {
        // Still opening after an earlier play gave up on it: the server does not answer,
        // and the window thread does not wait for it again.
        bool usable = m_output->IsReady() || !m_outputGaveUp;
        if (usable && m_output->IsReady() && m_rate == 0) {
            std::lock_guard lock(m_lock);
            m_rate = m_output->Rate();
        }
        return usable ? Status::Ok : Status::NoOutput;
    }
    {
        std::lock_guard lock(m_lock);
        CutLocked();
    }
    m_output.reset();
    m_output = OpenOutput(&Sequencer::PullOnOutputThread, this);
    m_outputGaveUp = false;
    m_outputDeadline = Clock::now() + kAnswerTimeout;
    if (!m_output)
        return Status::NoOutput;
    std::lock_guard lock(m_lock);
    m_rate = m_output->IsReady() ? m_output->Rate() : 0;
    return Status::Ok;
}

Status Sequencer::Open(const char* path, SoundId* id)
{
    if (m_sound)
        return Status::AlreadyOpen;
    std::unique_ptr<SoundFile> file;
    Status status = SoundFile::Open(path, file);
    if (status == Status::Ok && !DeviceFrames::CanConvert(*file))
        status = Status::NotPlayable;
    if (status == Status::Ok)
        status = EnsureOutput();
    // The output's rate makes the frames; until the output has one, the file waits.
    std::unique_ptr<DeviceFrames> frames;
    if (status == Status::Ok && m_output->IsReady())
        status = DeviceFrames::Open(std::move(file), m_output->Rate(), frames);
    if (status != Status::Ok)
        return status;

    auto sound = std::make_shared<Sound>();
    sound->id = ++m_lastId;
    sound->file = std::move(file);
    sound->frames = std::move(frames);
    *id = sound->id;
    std::lock_guard lock(m_lock);
    m_sound = std::move(sound);
    return Status::Ok;
}

Status Sequencer::Play(SoundId id, EndNotice notice)
{
    if (!m_sound || m_sound->id != id)
        return Status::UnknownSound;
    if (m_output->IsLost())
        return Status::DeviceFailed;

    PendingEnd pending;
    {
        std::lock_guard lock(m_lock);
        switch (m_sound->state) {
        case State::Ready:
            m_sound->state = State::Playing;
            m_sound->notice = std::move(notice);
            m_refilling = true;
            ++m_wakeups;
            break;
        case State::Playing:
        case State::Decoded:
            pending = { std::exchange(m_sound->notice, std::move(notice)), End::Superseded };
            break;
        case State::Ended:
            // Played from its end: nothing is left to play.
            pending = { std::move(notice), End::Finished };
            break;
        }
    }
    m_wake.notify_one();
    pending.Report();
    return Status::Ok;
}

Status Sequencer::Close(SoundId id)
{
    if (!m_sound || m_sound->id != id)
        return Status::UnknownSound;

    // Dropped here unless the decoder still reads it; then it goes when that read is done.
    std::shared_ptr<Sound> closing;
    PendingEnd pending;
    {
        std::lock_guard output(m_outputLock);
        std::unique_lock lock(m_lock);
        bool stillPlays = IsActiveLocked();
        if (stillPlays)
            pending = EndPlaying(End::Aborted);
        closing = std::move(m_sound);
        ++m_wakeups;
        // An ended sound's tail plays out; one still playing is cut, with what was before it.
        if (stillPlays) {
            bool running = CutLocked();
            lock.unlock();
            if (running)
                m_output->Stop();
        }
    }
    m_wake.notify_one();
    pending.Report();
    return Status::Ok;
}

Sequencer::PendingEnd Sequencer::EndPlaying(End end)
{
    m_sound->state = State::Ended;
    return { std::move(m_sound->notice), end };
}

// Drops what is queued, so that a piece read before now is dropped too; whether the
// output was running (and so wants its Stop).
bool Sequencer::CutLocked()
{
    m_ring.Clear();
    ++m_generation;
    return m_flow.OnCut();
}

bool Sequencer::IsActiveLocked() const
{
    return m_sound && (m_sound->state == State::Playing || m_sound->state == State::Decoded);
}

}
