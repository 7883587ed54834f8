// How the user-interface backend hands a drop of files to the shell service.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace shell {

// Called on the user-interface thread for a drop on a window that accepts files, with
// each URL as its encoded bytes ("file:///tmp/a%20b.wav"). Sends hWnd WM_DROPFILES with
// the local files among them, in order, and frees the drop handle afterwards if the
// window did not. Sends nothing when no local file is left.
void DeliverDroppedUris(HWND hWnd, const std::vector<std::string>& encodedUris);

}
