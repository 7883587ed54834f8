#include "output_flow.h"

#include <algorithm>

#include "device_format.h"

namespace vorn::audio {

void OutputFlow::Enter(State state)
{
    m_state = state;
    m_emptyEndsAt = Clock::time_point();
    m_holdEndsAt = Clock::time_point();
    m_silenceLeft = 0;
}

OutputFlow::Order OutputFlow::OnFramesQueued(Clock::time_point now, int rate)
{
    // Frames are coming after all: no silence before them.
    if (m_state == State::Padding)
        Enter(State::Running);
    if (m_state != State::Stopped)
        return Order::Kick;
    Enter(State::Holding);
    m_holdEndsAt = now + FramesTime(kStartHoldFrames, rate);
    return Order::Start;
}

void OutputFlow::OnSoundDecoded(Clock::time_point now)
{
    // The ring is empty while stopped: this sound had no frames at all.
    if (m_state == State::Stopped)
        m_emptyEndsAt = now + kEmptySoundTime;
}

OutputFlow::Clock::time_point OutputFlow::EmptySoundEndsNotBefore() const
{
    return m_state == State::Stopped ? m_emptyEndsAt : Clock::time_point();
}

OutputFlow::Order OutputFlow::OnPlan(const Queue& queue, Clock::time_point now, int rate, Clock::duration& sleep)
{
    if (m_state == State::Stopped)
        return Order::None;
    if (PadIfDry(queue, now, rate, sleep) == Order::Kick)
        return Order::Kick;
    if (queue.ringEmpty && queue.outputEmpty && !queue.decoding && m_silenceLeft == 0) {
        Enter(State::Stopped);
        return Order::Stop;
    }
    return EndHold(now, sleep);
}

// The ring ran dry with nothing more to come: once the caller's allowance has run out, the
// end's silence follows the last frames.
OutputFlow::Order OutputFlow::PadIfDry(const Queue& queue, Clock::time_point now, int rate, Clock::duration& sleep)
{
    bool afterHold = m_state == State::Released || m_state == State::Running;
    if (!afterHold || !queue.ringEmpty || queue.moreToCome)
        return Order::None;
    if (now < m_padNotBefore) {
        sleep = std::min(sleep, m_padNotBefore - now);
        return Order::None;
    }
    // Released too: this kick is the one the hold owes.
    Enter(State::Padding);
    m_silenceLeft = static_cast<size_t>(std::max(rate, 1)) * kPadMs / 1000;
    return Order::Kick;
}

// An output that found nothing to take during the hold waits for a kick.
OutputFlow::Order OutputFlow::EndHold(Clock::time_point now, Clock::duration& sleep)
{
    bool holdOver = m_state == State::Released || (m_state == State::Holding && now >= m_holdEndsAt);
    if (holdOver) {
        Enter(State::Running);
        return Order::Kick;
    }
    if (m_state == State::Holding)
        sleep = std::min(sleep, m_holdEndsAt - now);
    return Order::None;
}

bool OutputFlow::OnPull(size_t queued, Clock::time_point now)
{
    if (m_state != State::Holding)
        return true;
    if (queued < kReleaseFrames && now < m_holdEndsAt)
        return false;
    Enter(State::Released);
    return true;
}

size_t OutputFlow::OnSilenceWanted(size_t count)
{
    size_t silence = std::min(count, m_silenceLeft);
    m_silenceLeft -= silence;
    return silence;
}

bool OutputFlow::OnCut()
{
    bool running = m_state != State::Stopped;
    Enter(State::Stopped);
    return running;
}

}
