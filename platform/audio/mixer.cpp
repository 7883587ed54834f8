#include "mixer.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

#include "device_format.h"

namespace vorn::audio {

namespace {

// Output frames read and converted at a time.
constexpr size_t kPieceFrames = 2048;
// The ring ahead of the output: 1.5 s at 44.1 kHz, a third of a second at 192 kHz, so that
// a slow read does not starve the sound. Refilled once a quarter of it is free, then to the
// brim in one go: the decoder wakes a few times a second, not at every piece played.
constexpr size_t kRingFrames = 65536;
constexpr size_t kRefillFrames = kRingFrames / 4;
// Output that starts from silence plays once this much is queued or the hold has passed.
constexpr size_t kReleaseFrames = 2 * kPieceFrames;
// A sound without frames, played from silence, ends after this: a queue of nothing but
// empty files then idles instead of spinning through them.
constexpr auto kEmptySoundTime = std::chrono::milliseconds(250);
// How often a running output is checked for having played out or being lost; the loss
// ends the play a little later at worst, and a tighter poll would cost more than the
// refills.
constexpr auto kDrainPoll = std::chrono::milliseconds(10);
constexpr auto kLostPoll = std::chrono::milliseconds(500);
// How long a server that is there has to answer the open, waited for on this thread.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(1000);
// The time the caller has from an end notice to the next file's first frames: at least
// this, twice the slowest of late (the window thread's wake-up under load), at most the
// upper bound, so that the notice still follows what is heard.
constexpr auto kMinReaction = std::chrono::milliseconds(20);
constexpr auto kMaxReaction = std::chrono::milliseconds(100);
constexpr size_t kMinNeedAheadMs = 30;
// Silence after the last frames before a stop in the sound: more than the largest block a
// server reads at once (2,048 frames), so that the last short one is full.
constexpr size_t kPadMs = 100;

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

Mixer::Mixer() : m_ring(kRingFrames), m_reaction(kMinReaction), m_piece(kPieceFrames * kDeviceChannels)
{
    m_decoder = std::thread(&Mixer::RunDecoder, this);
}

Mixer::~Mixer()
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

Status Mixer::EnsureOutput()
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
    m_output = OpenOutput(&Mixer::PullOnOutputThread, this);
    m_outputGaveUp = false;
    m_outputDeadline = Clock::now() + kAnswerTimeout;
    if (!m_output)
        return Status::NoOutput;
    std::lock_guard lock(m_lock);
    m_rate = m_output->IsReady() ? m_output->Rate() : 0;
    return Status::Ok;
}

Status Mixer::Open(const char* path, SoundId* id)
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

Status Mixer::Play(SoundId id, EndNotice notice)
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

Status Mixer::Close(SoundId id)
{
    if (!m_sound || m_sound->id != id)
        return Status::UnknownSound;

    // Dropped here unless the decoder still reads it; then it goes when that read is done.
    std::shared_ptr<Sound> closing;
    PendingEnd pending;
    {
        std::lock_guard output(m_outputLock);
        std::unique_lock lock(m_lock);
        bool stillPlays = m_sound->state == State::Playing || m_sound->state == State::Decoded;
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

Mixer::PendingEnd Mixer::EndPlaying(End end)
{
    m_sound->state = State::Ended;
    return { std::move(m_sound->notice), end };
}

// Drops what is queued, so that a piece read before now is dropped too; whether the
// output was running (and so wants its Stop).
bool Mixer::CutLocked()
{
    m_ring.Clear();
    m_padLeft = 0;
    ++m_generation;
    return std::exchange(m_flow, Flow::Stopped) != Flow::Stopped;
}

void Mixer::RunDecoder()
{
    // Named, so that its CPU can be told apart from the window's.
    pthread_setname_np(pthread_self(), "vorn-decoder");
    std::vector<PendingEnd> ends;
    for (;;) {
        Step step;
        std::shared_ptr<Output> opening;
        Clock::time_point deadline;
        {
            std::unique_lock output(m_outputLock);
            bool ready = m_output && m_output->IsReady();
            size_t unheard = ready ? m_output->UnheardFrames() : 0;
            size_t needAhead = ready ? m_output->NeedAheadFrames() : 0;
            bool lost = m_output && m_output->IsLost();
            std::unique_lock lock(m_lock);
            if (m_quit)
                return;
            step = PlanLocked(unheard, needAhead, lost, ends);
            lock.unlock();
            if (step.awaitOutput)
                opening = m_output;
            deadline = m_outputDeadline;
            if (step.stopOutput)
                m_output->Stop();
            else if (step.kickOutput)
                m_output->Kick();
        }
        for (PendingEnd& end : ends)
            end.Report();
        ends.clear();
        if (opening)
            AwaitOutput(opening, deadline, ends);
        else if (step.read)
            ReadPiece(step);
        else
            SleepUpTo(step);
    }
}

// Waits, with no lock held, for an output still opening; then gives the playing sound its
// frames at the output's rate, or ends it as failed.
void Mixer::AwaitOutput(const std::shared_ptr<Output>& output, Clock::time_point deadline, std::vector<PendingEnd>& ends)
{
    bool ready = output->WaitReady(deadline);
    std::unique_ptr<SoundFile> file;
    std::shared_ptr<Sound> sound;
    {
        std::lock_guard guard(m_outputLock);
        std::lock_guard lock(m_lock);
        sound = m_sound;
        if (m_output != output || !sound || sound->state != State::Playing || sound->frames)
            return;
        if (!ready) {
            m_outputGaveUp = true;
            ends.push_back(EndPlaying(End::Failed));
        } else {
            m_rate = output->Rate();
            file = std::move(sound->file);
        }
    }
    std::unique_ptr<DeviceFrames> frames;
    if (file && DeviceFrames::Open(std::move(file), output->Rate(), frames) != Status::Ok)
        frames.reset();
    {
        std::lock_guard lock(m_lock);
        if (m_sound == sound && sound->state == State::Playing) {
            if (frames)
                sound->frames = std::move(frames);
            else if (ready)
                ends.push_back(EndPlaying(End::Failed));
        }
    }
    for (PendingEnd& end : ends)
        end.Report();
    ends.clear();
}

Mixer::Step Mixer::PlanLocked(size_t unheard, size_t needAhead, bool lost, std::vector<PendingEnd>& ends)
{
    Step step;
    step.wakeups = m_wakeups;
    Sound* sound = m_sound.get();
    bool active = sound && (sound->state == State::Playing || sound->state == State::Decoded);
    if (lost) {
        if (active)
            ends.push_back(EndPlaying(End::Failed));
        CutLocked();
        return step;
    }
    if (sound && sound->state == State::Playing && !sound->frames) {
        step.awaitOutput = true;
        return step;
    }
    if (sound && sound->state == State::Playing) {
        if (m_ring.Free() >= kRefillFrames)
            m_refilling = true;
        if (m_refilling && m_ring.Free() < kPieceFrames)
            m_refilling = false;
        if (m_refilling) {
            step.read = sound->frames;
            step.generation = m_generation;
            return step;
        }
        // The output's pull wakes this thread once a quarter of the ring is free.
    }
    uint64_t heard = m_pulled - std::min<uint64_t>(unheard, m_pulled);
    if (sound && sound->state == State::Decoded)
        PlanEndLocked(*sound, heard, needAhead, step, ends);
    PlanOutputLocked(unheard, step);
    return step;
}

// The end notice goes when the last frames are about to be heard: as far ahead as the
// output needs the next file's frames, plus the time the caller takes to send them.
void Mixer::PlanEndLocked(Sound& sound, uint64_t heard, size_t needAhead, Step& step, std::vector<PendingEnd>& ends)
{
    auto now = Clock::now();
    Clock::time_point notBefore = EarliestEndLocked();
    uint64_t noticeAt = sound.endsAt - std::min<uint64_t>(NoticeLeadLocked(needAhead), sound.endsAt);
    if (heard >= noticeAt && now >= notBefore) {
        if (m_flow != Flow::Stopped && sound.end == End::Finished)
            m_noticeSentAt = now;
        // The caller's allowance for the next file, then the end is a real one.
        m_padAt = now + (sound.end == End::Finished ? m_reaction : Clock::duration::zero());
        ends.push_back(EndPlaying(sound.end));
        return;
    }
    Clock::duration wait = heard < noticeAt ? FramesTime(noticeAt - heard) : Clock::duration::zero();
    step.sleep = std::min(step.sleep, std::max({ wait, notBefore - now, Clock::duration(std::chrono::milliseconds(1)) }));
}

size_t Mixer::NoticeLeadLocked(size_t needAhead) const
{
    // At least a usual server block, while the measure of it still fills in.
    auto reaction = std::chrono::duration_cast<std::chrono::microseconds>(m_reaction).count();
    size_t rate = static_cast<size_t>(std::max(m_rate, 1));
    return std::max(needAhead, rate * kMinNeedAheadMs / 1000) + static_cast<size_t>(reaction) * rate / 1000000;
}

// The time from the last end notice to the next file's first frames, measured at every
// join: the allowance follows the slowest recent one, and shrinks again slowly.
void Mixer::NoteReactionLocked()
{
    if (m_noticeSentAt == Clock::time_point())
        return;
    Clock::duration took = Clock::now() - std::exchange(m_noticeSentAt, Clock::time_point());
    // Longer than a second: no join, a new start after a pause.
    if (took > std::chrono::seconds(1))
        return;
    Clock::duration wanted = std::max<Clock::duration>(2 * took, m_reaction - m_reaction / 8);
    m_reaction = std::clamp<Clock::duration>(wanted, kMinReaction, kMaxReaction);
}

// A sound's first frames start the output, which stops only once played out or cut: so a
// sound decoded with the output stopped had none, and it alone waits for m_until.
Mixer::Clock::time_point Mixer::EarliestEndLocked() const
{
    return m_flow == Flow::Stopped ? m_until : Clock::time_point();
}

void Mixer::PlanOutputLocked(size_t unheard, Step& step)
{
    if (m_flow == Flow::Stopped)
        return;
    bool decoding = m_sound && m_sound->state == State::Playing;
    auto now = Clock::now();
    PadEndLocked(now, step);
    if (m_ring.Size() == 0 && unheard == 0 && !decoding && m_padLeft == 0 && !step.kickOutput) {
        // Played out: stopped costs what idle costs. What comes next is a new start, not a
        // join that was late.
        m_flow = Flow::Stopped;
        m_noticeSentAt = Clock::time_point();
        step.stopOutput = true;
        return;
    }
    KickAfterHoldLocked(now, step);
    step.sleep = std::min(step.sleep, Clock::duration(m_ring.Size() == 0 ? kDrainPoll : kLostPoll));
}

// The ring ran dry with nothing more to come: once the caller's allowance has run out, the
// end's silence follows the last frames.
void Mixer::PadEndLocked(Clock::time_point now, Step& step)
{
    bool afterHold = m_flow == Flow::Released || m_flow == Flow::Running;
    bool more = m_sound && (m_sound->state == State::Playing || m_sound->state == State::Decoded);
    if (!afterHold || m_ring.Size() > 0 || more)
        return;
    if (now < m_padAt) {
        step.sleep = std::min(step.sleep, m_padAt - now);
        return;
    }
    // Released too: this kick is the one the hold owes.
    m_flow = Flow::Padding;
    m_padLeft = static_cast<size_t>(std::max(m_rate, 1)) * kPadMs / 1000;
    step.kickOutput = true;
}

// An output that found nothing to take during the hold waits for a kick.
void Mixer::KickAfterHoldLocked(Clock::time_point now, Step& step)
{
    bool holdOver = m_flow == Flow::Released || (m_flow == Flow::Holding && now >= m_until);
    if (holdOver) {
        m_flow = Flow::Running;
        step.kickOutput = true;
    } else if (m_flow == Flow::Holding) {
        step.sleep = std::min(step.sleep, m_until - now);
    }
}

void Mixer::ReadPiece(const Step& step)
{
    // The file is read with no lock held: a slow disk stalls nobody but this thread.
    size_t got = step.read->Read(m_piece.data(), kPieceFrames);
    bool failed = got == 0 && step.read->ReadFailed();

    bool start = false;
    std::lock_guard output(m_outputLock);
    {
        std::lock_guard lock(m_lock);
        Sound* sound = m_sound.get();
        if (step.generation != m_generation || !sound || sound->frames != step.read || sound->state != State::Playing)
            return;  // cut or closed meanwhile
        if (got > 0) {
            if (!sound->startsAt) {
                sound->startsAt = m_pulled + m_ring.Size();
                NoteReactionLocked();
            }
            m_ring.Push(m_piece.data(), got);
            // Frames are coming after all: no silence before them.
            if (m_flow == Flow::Padding) {
                m_flow = Flow::Running;
                m_padLeft = 0;
            }
        } else {
            sound->state = State::Decoded;
            sound->end = failed ? End::Failed : End::Finished;
            sound->endsAt = m_pulled + m_ring.Size();
            if (m_flow == Flow::Stopped)
                m_until = Clock::now() + kEmptySoundTime;
        }
        if (m_flow == Flow::Stopped && m_ring.Size() > 0) {
            m_flow = Flow::Holding;
            m_until = Clock::now() + FramesTime(kStartHoldFrames);
            start = true;
        }
    }
    if (start)
        m_output->Start();
    else
        m_output->Kick();
}

void Mixer::SleepUpTo(const Step& step)
{
    std::unique_lock lock(m_lock);
    auto woken = [&] { return m_quit || m_wakeups != step.wakeups; };
    if (step.sleep == Clock::duration::max())
        m_wake.wait(lock, woken);
    else
        m_wake.wait_for(lock, step.sleep, woken);
}

Mixer::Clock::duration Mixer::FramesTime(uint64_t frames) const
{
    int rate = std::max(m_rate, 1);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(frames * 1000000 / uint64_t(rate)));
}

size_t Mixer::PullOnOutputThread(void* self, float* frames, size_t count)
{
    auto* mixer = static_cast<Mixer*>(self);
    std::unique_lock lock(mixer->m_lock);
    if (mixer->m_flow == Flow::Holding) {
        if (mixer->m_ring.Size() < kReleaseFrames && Clock::now() < mixer->m_until)
            return 0;
        mixer->m_flow = Flow::Released;
    }
    bool wasDue = mixer->m_ring.Free() >= kRefillFrames;
    size_t given = mixer->m_ring.Pop(frames, count);
    if (given < count && mixer->m_padLeft > 0) {
        size_t silence = std::min(count - given, mixer->m_padLeft);
        std::fill(frames + given * kDeviceChannels, frames + (given + silence) * kDeviceChannels, 0.0f);
        mixer->m_padLeft -= silence;
        given += silence;
    }
    mixer->m_pulled += given;
    bool refillDue = !wasDue && mixer->m_ring.Free() >= kRefillFrames && mixer->m_sound
        && mixer->m_sound->state == State::Playing;
    if (refillDue)
        ++mixer->m_wakeups;
    lock.unlock();
    if (refillDue)
        mixer->m_wake.notify_one();
    return given;
}

}
