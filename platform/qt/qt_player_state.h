// The player as the desktop's controls see it, read from what the program shows: its
// main window's transport buttons (named by their captions, as AutoLoad names their
// bitmaps) and the element the sound device has open.
#pragma once

#include <cstdint>
#include <string>

#include "windows.h"

namespace vorn::qt {

struct PlayerState {
    bool bPlay { false };  // whether each transport button is enabled
    bool bStop { false };
    bool bPre { false };
    bool bNext { false };
    bool bPlaying { false };
    std::string strPath;     // the file being played; empty when none
    uint64_t nTrack { 0 };   // tells one start of a file from the next

    bool operator==(const PlayerState&) const = default;
};

// The program's main window, once it exists.
HWND MainWindow();
PlayerState ReadPlayerState();

}
