// The one intake of files handed to a window: a drag from a file manager, and files that
// reach the program another way (the file chooser, the command line, a second start).
#pragma once

#include <string>
#include <vector>

#include "shellapi.h"
#include "windows.h"

namespace vorn::shell {

// On the user-interface thread: sends hWnd WM_DROPFILES with the paths, in order, and
// frees the drop handle afterwards if the window did not. A path too long for MAX_PATH
// with its terminator is left out, never cut short; after the drop one message box names
// the paths left out and why. Sends nothing when no path is left.
// nMessage WM_OPENFILES: the files were opened with the program rather than dropped; what
// cannot be read is left out too, and every refusal goes to the burst of opens
// (open_refusals.h), which names them in one box.
void DeliverDroppedPaths(HWND hWnd, const std::vector<std::string>& paths, UINT nMessage = WM_DROPFILES);

// A drop on a window that accepts files, with each URL as its encoded bytes
// ("file:///tmp/a%20b.wav"): the local files among them go to DeliverDroppedPaths.
void DeliverDroppedUris(HWND hWnd, const std::vector<std::string>& encodedUris, UINT nMessage = WM_DROPFILES);

// Files opened with the program that were still waiting when its window began to close:
// added as a plain drop, with no box (a box now would come before the save); a path too
// long to take is a refusal of the burst under way.
void DeliverWithoutBox(HWND hWnd, const std::vector<std::string>& encodedUris);

}
