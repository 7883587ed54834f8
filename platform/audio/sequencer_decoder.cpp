// The decoder thread: reads the playing sound into the ring, sends its end notice, and
// starts, kicks and stops the output as the flow orders; and the pull of the output's
// thread, which only copies from the ring.
#include "sequencer.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

#include "device_format.h"

namespace vorn::audio {

namespace {

// How often a running output is checked for having played out or being lost; the loss
// ends the play a little later at worst, and a tighter poll would cost more than the
// refills.
constexpr auto kDrainPoll = std::chrono::milliseconds(10);
constexpr auto kLostPoll = std::chrono::milliseconds(500);

}

void Sequencer::RunDecoder()
{
    // Named, so that its CPU can be told apart from the window's.
    pthread_setname_np(pthread_self(), "vorn-decoder");
    PendingEnds ends;
    for (;;) {
        std::optional<Step> step = PlanStep(ends);
        if (!step)
            return;
        for (PendingEnd& end : ends)
            end.Report();
        ends.clear();
        if (step->opening)
            AwaitOutput(step->opening, step->openDeadline, ends);
        else if (step->read)
            ReadPiece(*step);
        else
            SleepUpTo(*step);
    }
}

// Decides the next step with the locks held and gives the output its order. None once the
// sequencer is going away.
std::optional<Sequencer::Step> Sequencer::PlanStep(PendingEnds& ends)
{
    std::unique_lock output(m_outputLock);
    bool ready = m_output && m_output->IsReady();
    size_t unheard = ready ? m_output->UnheardFrames() : 0;
    size_t needAhead = ready ? m_output->NeedAheadFrames() : 0;
    bool lost = m_output && m_output->IsLost();
    std::unique_lock lock(m_lock);
    if (m_quit)
        return std::nullopt;
    Step step = PlanLocked(unheard, needAhead, lost, ends);
    lock.unlock();
    if (step.opening)
        step.openDeadline = m_outputDeadline;
    if (m_output)
        CarryOut(*m_output, step.order);
    return step;
}

void Sequencer::CarryOut(Output& output, OutputFlow::Order order)
{
    switch (order) {
    case OutputFlow::Order::None: break;
    case OutputFlow::Order::Start: output.Start(); break;
    case OutputFlow::Order::Kick: output.Kick(); break;
    case OutputFlow::Order::Stop: output.Stop(); break;
    }
}

// Waits, with no lock held, for an output still opening; then gives the playing sound its
// frames at the output's rate, or ends it as failed.
void Sequencer::AwaitOutput(const std::shared_ptr<Output>& output, Clock::time_point deadline, PendingEnds& ends)
{
    bool ready = output->WaitReady(deadline);
    GiveFramesAtRate(output, ready, ends);
    for (PendingEnd& end : ends)
        end.Report();
    ends.clear();
}

void Sequencer::GiveFramesAtRate(const std::shared_ptr<Output>& output, bool ready, PendingEnds& ends)
{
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
            return;
        }
        m_rate = output->Rate();
        file = std::move(sound->file);
    }
    // Opened with no lock held: a conversion's set-up can take a while.
    std::unique_ptr<DeviceFrames> frames;
    if (file && DeviceFrames::Open(std::move(file), output->Rate(), frames) != Status::Ok)
        frames.reset();
    std::lock_guard lock(m_lock);
    if (m_sound != sound || sound->state != State::Playing)
        return;
    if (frames)
        sound->frames = std::move(frames);
    else
        ends.push_back(EndPlaying(End::Failed));
}

Sequencer::Step Sequencer::PlanLocked(size_t unheard, size_t needAhead, bool lost, PendingEnds& ends)
{
    Step step;
    step.wakeups = m_wakeups;
    Sound* sound = m_sound.get();
    if (lost) {
        if (IsActiveLocked())
            ends.push_back(EndPlaying(End::Failed));
        CutLocked();
        return step;
    }
    if (sound && sound->state == State::Playing && !sound->frames) {
        step.opening = m_output;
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
void Sequencer::PlanEndLocked(Sound& sound, uint64_t heard, size_t needAhead, Step& step, PendingEnds& ends)
{
    auto now = Clock::now();
    Clock::time_point notBefore = m_flow.EmptySoundEndsNotBefore();
    uint64_t lead = m_lead.Frames(needAhead, m_rate);
    uint64_t noticeAt = sound.endsAt - std::min(lead, sound.endsAt);
    if (heard >= noticeAt && now >= notBefore) {
        bool finished = sound.end == End::Finished;
        if (m_flow.Now() != OutputFlow::State::Stopped && finished)
            m_lead.OnJoinNoticeSent(now);
        m_flow.OnNoticeSent(now + (finished ? m_lead.Allowance() : Clock::duration::zero()));
        ends.push_back(EndPlaying(sound.end));
        return;
    }
    Clock::duration wait = heard < noticeAt ? FramesTime(noticeAt - heard, m_rate) : Clock::duration::zero();
    step.sleep = std::min(step.sleep, std::max({ wait, notBefore - now, Clock::duration(std::chrono::milliseconds(1)) }));
}

void Sequencer::PlanOutputLocked(size_t unheard, Step& step)
{
    if (m_flow.Now() == OutputFlow::State::Stopped)
        return;
    OutputFlow::Queue queue;
    queue.ringEmpty = m_ring.Size() == 0;
    queue.outputEmpty = unheard == 0;
    queue.decoding = m_sound && m_sound->state == State::Playing;
    queue.moreToCome = IsActiveLocked();
    step.order = m_flow.OnPlan(queue, Clock::now(), m_rate, step.sleep);
    if (step.order == OutputFlow::Order::Stop) {
        // Played out: stopped costs what idle costs.
        m_lead.OnPlayedOut();
        return;
    }
    step.sleep = std::min(step.sleep, Clock::duration(queue.ringEmpty ? kDrainPoll : kLostPoll));
}

void Sequencer::ReadPiece(const Step& step)
{
    // The file is read with no lock held: a slow disk stalls nobody but this thread.
    size_t got = step.read->Read(m_piece.data(), kPieceFrames);
    bool failed = got == 0 && step.read->ReadFailed();

    std::lock_guard output(m_outputLock);
    OutputFlow::Order order;
    {
        std::lock_guard lock(m_lock);
        Sound* sound = m_sound.get();
        if (step.generation != m_generation || !sound || sound->frames != step.read || sound->state != State::Playing)
            return;  // cut or closed meanwhile
        order = QueuePieceLocked(got, failed);
    }
    CarryOut(*m_output, order);
}

// Frames into the ring, or the playing sound's end marked: what the output is to do then.
OutputFlow::Order Sequencer::QueuePieceLocked(size_t got, bool failed)
{
    Sound& sound = *m_sound;
    auto now = Clock::now();
    if (got == 0) {
        sound.state = State::Decoded;
        sound.end = failed ? End::Failed : End::Finished;
        sound.endsAt = m_pulled + m_ring.Size();
        m_flow.OnSoundDecoded(now);
        return OutputFlow::Order::Kick;
    }
    if (!sound.startsAt) {
        sound.startsAt = m_pulled + m_ring.Size();
        m_lead.OnFirstFrames(now);
    }
    m_ring.Push(m_piece.data(), got);
    return m_flow.OnFramesQueued(now, m_rate);
}

void Sequencer::SleepUpTo(const Step& step)
{
    std::unique_lock lock(m_lock);
    auto woken = [&] { return m_quit || m_wakeups != step.wakeups; };
    if (step.sleep == Clock::duration::max())
        m_wake.wait(lock, woken);
    else
        m_wake.wait_for(lock, step.sleep, woken);
}

size_t Sequencer::PullOnOutputThread(void* self, float* frames, size_t count)
{
    auto* sequencer = static_cast<Sequencer*>(self);
    bool refillDue = false;
    size_t given = 0;
    {
        std::lock_guard lock(sequencer->m_lock);
        given = sequencer->PullLocked(frames, count, refillDue);
    }
    if (refillDue)
        sequencer->m_wake.notify_one();
    return given;
}

size_t Sequencer::PullLocked(float* frames, size_t count, bool& refillDue)
{
    if (!m_flow.OnPull(m_ring.Size(), Clock::now()))
        return 0;
    bool wasDue = m_ring.Free() >= kRefillFrames;
    size_t given = m_ring.Pop(frames, count);
    size_t silence = given < count ? m_flow.OnSilenceWanted(count - given) : 0;
    std::fill(frames + given * kDeviceChannels, frames + (given + silence) * kDeviceChannels, 0.0f);
    given += silence;
    m_pulled += given;
    refillDue = !wasDue && m_ring.Free() >= kRefillFrames && m_sound && m_sound->state == State::Playing;
    if (refillDue)
        ++m_wakeups;
    return given;
}

}
