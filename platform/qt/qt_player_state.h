// The player as the desktop's controls see it: what the main window said it plays
// (SetNowPlayingInfo), and the main window itself (the window service's).
#pragma once

#include "mci/now_playing.h"
#include "user/main_window.h"

namespace vorn::qt {

using PlayerState = vorn::mci::NowPlaying;

using vorn::user::MainWindow;

}
