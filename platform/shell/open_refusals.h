// Files opened with the program that it did not take, and why. Opens from outside come in
// bursts (all that waited while a box was up, a flood of calls from the player controls):
// their refusals are gathered while a burst is carried out and named in one box at its end,
// never in one box each.
#pragma once

#include <string>

#include "windows.h"

namespace vorn::shell {

// Bursts nest: only the end of the outermost shows the box, over hOwner; with no owner
// (the window is closing or gone) the text goes to standard error instead.
void BeginOpenBurst();
void EndOpenBurst(HWND hOwner);
void RefuseOpenedFile(const std::string& path, const std::string& reason);

// Why a file cannot be opened at all (missing, unreadable, not a plain file); empty when
// it can be read.
std::string UnreadableReason(const std::string& path);

}
