// The claim as both desktops start it: the current folder claimed for this copy, or the
// command line's files handed to the copy that holds it, with what the user is told; and
// the running copy's claim following its main window's close.
#pragma once

#include <functional>

namespace vorn::claim {

// How the user is told: in a box and on the terminal, or in a box alone where the desktop's
// boxes are lines on the terminal already.
enum class Telling { BoxAndLine, BoxAlone };

// The files are the command line's, left in __argv as full paths. false: this copy ends
// here with *pnExitCode.
bool ClaimStartFolder(Telling telling, int* pnExitCode);

// What the desktop's loop watches for the claim: -1 when this copy holds none that answers.
int ClaimDescriptor();
// When ClaimDescriptor is readable: files handed over go to the main window as opened from
// outside, and afterwards runs once it has taken them.
void ServeClaim(const std::function<void()>& afterwards);

}
