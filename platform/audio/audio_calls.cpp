/*
 * Exports the sound calls as one static table, so the returned pointer outlives the call.
 */
#include "audio_calls.h"

extern "C" __attribute__((visibility("default"))) const vorn::audio::Calls* vorn_audio_calls()
{
    using namespace vorn::audio;
    static const Calls calls { VORN_AUDIO_BUILD, OpenSound, PlaySound, CloseSound, SoundLength, HeardTime };
    return &calls;
}
