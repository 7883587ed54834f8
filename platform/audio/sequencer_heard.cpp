// How far into the playing sound the listener is: what the output has taken, less what
// it still holds, counted from the sound's first frame.
#include "sequencer.h"

#include <algorithm>

namespace vorn::audio {

Status Sequencer::Heard(SoundId id, uint64_t* microseconds)
{
    std::lock_guard output(m_outputLock);
    size_t unheard = m_output ? m_output->UnheardFrames() : 0;
    std::lock_guard lock(m_lock);
    if (!m_sound || m_sound->id != id)
        return Status::UnknownSound;
    uint64_t frames = 0;
    if (m_sound->startsAt && m_rate > 0) {
        uint64_t heard = m_pulled - std::min<uint64_t>(unheard, m_pulled);
        uint64_t end = m_sound->state == State::Playing ? heard : std::min(heard, m_sound->endsAt);
        frames = end > *m_sound->startsAt ? end - *m_sound->startsAt : 0;
    }
    *microseconds = frames * 1000000 / uint64_t(std::max(m_rate, 1));
    return Status::Ok;
}

}
