/*
 * Hands each free-function call to the one shared Sequencer and returns its status; no state lives
 * here.
 */
#include "audio_backend.h"

#include "sequencer.h"

namespace vorn::audio {

Status OpenSound(const char* path, SoundId* id)
{
    return Sequencer::Instance().Open(path, id);
}

Status PlaySound(SoundId id, EndNotice notice)
{
    return Sequencer::Instance().Play(id, std::move(notice));
}

Status CloseSound(SoundId id)
{
    return Sequencer::Instance().Close(id);
}

}
