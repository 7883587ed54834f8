// How far before a sound's last frame is heard its end notice goes: as far ahead as the
// output needs the next file's first frames, plus the time the caller takes to send them,
// measured at every join. Used under the sequencer's lock, on the decoder thread.
#pragma once

#include <chrono>
#include <cstddef>

namespace vorn::audio {

class NoticeLead {
public:
    using Clock = std::chrono::steady_clock;

    // The lead in frames for an output that needs needAhead frames before the end.
    size_t Frames(size_t needAhead, int rate) const;
    // The caller's allowance from a notice to the next file's first frames.
    Clock::duration Allowance() const { return m_reaction; }

    // A finished sound's notice went while the output ran: a join may follow.
    void OnJoinNoticeSent(Clock::time_point now) { m_noticeSentAt = now; }
    // A sound's first frames were read: the join, if one was waited for, took until now.
    void OnFirstFrames(Clock::time_point now);
    // The output played out: what comes next is a new start, not a join that was late.
    void OnPlayedOut() { m_noticeSentAt = Clock::time_point(); }

private:
    Clock::duration m_reaction { kMinReaction };
    Clock::time_point m_noticeSentAt;  // of the last join notice, until the next first frames

    // At least this, twice the slowest recent join (the window thread's wake-up under
    // load), at most the upper bound, so that the notice still follows what is heard.
    static constexpr Clock::duration kMinReaction = std::chrono::milliseconds(20);
    static constexpr Clock::duration kMaxReaction = std::chrono::milliseconds(100);
};

}
