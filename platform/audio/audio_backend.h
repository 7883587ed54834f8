// The sound backend behind the media-control layer: opens WAV files with libsndfile and
// plays them, one after the other, through one output that stays open: the desktop's sound
// server through libpulse, or SDL2 where there is none (output.h chooses).
//
// Threading rules:
// - OpenSound, PlaySound and CloseSound are called from one thread, the user-interface
//   thread. None of them waits on a sound server: the first open waits at most 50 ms
//   for the server's answer, and a server that has not answered by then is waited for
//   (up to a second) on the decoder thread, whose play then ends as Failed; until that
//   server answers, OpenSound says NoOutput at once.
// - The audio thread decodes the playing sound and feeds the device; it only ever calls
//   an EndNotice, never anything else outside the backend.
// - An EndNotice runs exactly once for each successful PlaySound, on the audio thread
//   (ended, device failed) or on the caller's thread inside PlaySound (a short file ended
//   at once, superseded, played again after its end) or CloseSound (aborted). It must
//   only post a message: never block, never call back into the backend.
//
// When a sound ends, its last frames have been queued and enough is still queued ahead of
// them for the caller to open and play the next file: the notice goes as far before the
// end is heard as the server reads ahead of what it plays (measured while it plays), plus
// the time the caller took at recent joins. Closing an ended sound lets that tail play
// out, so files played one after the other follow each other sample for sample. Closing
// a sound that still plays silences the output at once, the tail of the sound before it
// included.
#pragma once

#include <cstdint>
#include <functional>

namespace vorn::audio {

enum class Status {
    Ok,
    FileNotFound,
    Unreadable,    // there, but its rights or its folder's do not let us read it
    NotPlayable,   // not a WAV file that libsndfile reads, or a layout we cannot convert
    AlreadyOpen,   // one sound at a time
    NoOutput,      // no driver or no device could be opened
    DeviceFailed,  // the device was lost since it was opened
    UnknownSound,
};

enum class End {
    Finished,    // every frame has been queued for the device
    Aborted,     // closed while playing
    Failed,      // the device failed while playing
    Superseded,  // played again before it ended; the new notice takes over
};

using SoundId = uint32_t;
using EndNotice = std::function<void(End)>;

// Opens and checks the file and, on first use, the output device.
Status OpenSound(const char* path, SoundId* id);
// Starts an open sound from where it stands (a fresh one from its first frame).
Status PlaySound(SoundId id, EndNotice notice);
// Closes an open sound; one that still plays is cut and its notice gets Aborted.
Status CloseSound(SoundId id);

}
