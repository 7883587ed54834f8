// The player as the desktop's controls see it: what the main window said it plays
// (SetNowPlayingInfo), and the main window itself.
#pragma once

#include "../mci/now_playing.h"
#include "windows.h"

namespace vorn::qt {

using PlayerState = vorn::mci::NowPlaying;

// The program's main window, once it exists.
HWND MainWindow();

}
