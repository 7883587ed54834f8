/*
 * Forwards the three backend calls to the one Mixer, whose first use starts the decoder thread.
 */
#include "audio_backend.h"

#include "mixer.h"

namespace vorn::audio {

Status OpenSound(const char* path, SoundId* id)
{
    return Mixer::Instance().Open(path, id);
}

Status PlaySound(SoundId id, EndNotice notice)
{
    return Mixer::Instance().Play(id, std::move(notice));
}

Status CloseSound(SoundId id)
{
    return Mixer::Instance().Close(id);
}

}
