#include "notice_lead.h"

#include <algorithm>
#include <utility>

namespace vorn::audio {

namespace {

// At least a usual server block, while the measure of it still fills in.
constexpr size_t kMinNeedAheadMs = 30;

}

size_t NoticeLead::Frames(size_t needAhead, int rate) const
{
    auto reaction = std::chrono::duration_cast<std::chrono::microseconds>(m_reaction).count();
    size_t hz = static_cast<size_t>(std::max(rate, 1));
    return std::max(needAhead, hz * kMinNeedAheadMs / 1000) + static_cast<size_t>(reaction) * hz / 1000000;
}

// The allowance follows the slowest recent join, and shrinks again slowly.
void NoticeLead::OnFirstFrames(Clock::time_point now)
{
    if (m_noticeSentAt == Clock::time_point())
        return;
    Clock::duration took = now - std::exchange(m_noticeSentAt, Clock::time_point());
    // Longer than a second: no join, a new start after a pause.
    if (took > std::chrono::seconds(1))
        return;
    Clock::duration wanted = std::max<Clock::duration>(2 * took, m_reaction - m_reaction / 8);
    m_reaction = std::clamp<Clock::duration>(wanted, kMinReaction, kMaxReaction);
}

}
