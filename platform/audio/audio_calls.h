// The sound side as the rest of the layer reaches it: one table of the calls of
// audio_backend.h and sound_timeline.h. The program loads the sound side as a module
// (vorn_audio.so) at its first call, so that SDL2, libpulse, libsoxr, libsndfile and the
// libraries they pull in stay out of its start-up; tests, benchmarks and fuzz targets link
// it in. Which of the two a binary gets is chosen when it is linked
// (platform/audio/CMakeLists.txt); the caller cannot tell them apart.
#pragma once

#include "audio_backend.h"
#include "sound_timeline.h"

namespace vorn::audio {

struct Calls {
    // The build the table comes from: a module of another build is not used, as its
    // table or its types may differ.
    const char* build;
    Status (*openSound)(const char* path, SoundId* id);
    Status (*playSound)(SoundId id, EndNotice notice);
    Status (*closeSound)(SoundId id);
    Status (*soundLength)(const char* path, uint64_t* frames, int* rate);
    Status (*heardTime)(SoundId id, uint64_t* microseconds);
};

// The sound side's calls; null when the module cannot be loaded (said once on stderr),
// and every later call answers the same. Called from the user-interface thread.
const Calls* SoundSide();

}

// The sound side's table, the module's one exported name.
extern "C" const vorn::audio::Calls* vorn_audio_calls();
