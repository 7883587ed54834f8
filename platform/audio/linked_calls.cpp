// The sound side linked into the binary: its table as it stands.
#include "audio_calls.h"

namespace vorn::audio {

const Calls* SoundSide()
{
    return vorn_audio_calls();
}

}
