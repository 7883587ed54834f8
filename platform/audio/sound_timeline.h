// Where a sound stands in time, for the desktop's player controls: its length as the file
// says, and how much of it has been heard. Called from the user-interface thread.
#pragma once

#include <cstdint>

#include "audio_backend.h"

namespace vorn::audio {

// The file's length in its own frames and its rate; NotPlayable when libsndfile cannot
// read its header.
Status SoundLength(const char* path, uint64_t* frames, int* rate);
// Microseconds of an open sound that have come out of the output so far.
Status HeardTime(SoundId id, uint64_t* microseconds);

}
