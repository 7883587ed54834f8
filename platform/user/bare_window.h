// A window of the layer with no class of its own and no peer, for a CWnd to attach to:
// the layer's tests record and time messages on it.
#pragma once

#include "windows.h"

namespace vorn::user {

HWND CreateBareWindow();

}
