// What the program said it plays (SetNowPlayingInfo), for a desktop backend's player
// controls. All of it runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vorn::mci {

struct NowPlaying {
    bool bPlay { false };  // the transport actions the program would carry out now
    bool bStop { false };
    bool bPre { false };
    bool bNext { false };
    bool bPlaying { false };
    std::string strPath;    // the file that plays; empty when none
    uint64_t nFrames { 0 }; // its length in its own frames, and its rate; 0 when unknown
    int nRate { 0 };
    uint64_t nTrack { 0 };  // counts the starts, so that the same file played again is told apart
    bool bShuffle { false };     // the queue plays in random order
    bool bRepeatList { false };  // and from its first entry again after the last

    bool operator==(const NowPlaying&) const = default;
};

const NowPlaying& CurrentlyPlaying();
// Microseconds of the playing file heard so far, never more than its length; 0 while
// nothing plays.
int64_t HeardMicroseconds();
// Called after every change of CurrentlyPlaying().
void SetNowPlayingWatcher(std::function<void()> watcher);

}
