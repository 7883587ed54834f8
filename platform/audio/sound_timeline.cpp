/*
 * Reads a length from a file opened just for its header, and passes heard time on from the shared
 * Sequencer.
 */
#include "sound_timeline.h"

#include <sndfile.h>

#include "sequencer.h"

namespace vorn::audio {

Status SoundLength(const char* path, uint64_t* frames, int* rate)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    // Neither output is written on failure.
    if (!file)
        return Status::NotPlayable;
    sf_close(file);
    *frames = info.frames > 0 ? uint64_t(info.frames) : 0;
    *rate = info.samplerate;
    return Status::Ok;
}

Status HeardTime(SoundId id, uint64_t* microseconds)
{
    return Sequencer::Instance().Heard(id, microseconds);
}

}
