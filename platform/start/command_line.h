// The program's command line: the layer's own options, answered before any window opens,
// and the files named on it, left for the program in __argc/__argv and m_lpCmdLine.
#pragma once

#include <optional>

namespace vorn::start {

// Takes the command line. --help and --version print to stdout and answer 0; an unknown
// option prints a line to stderr and answers 2: the program then ends with that code.
// --config-folder makes $XDG_CONFIG_HOME/vorn/ (~/.config/vorn/) the current folder, so
// that the settings file lives there. Every other argument is a file, kept once as a full,
// lexically normal path (a relative one is taken from the current folder, as a file
// manager would hand it; "." and ".." by name, links not followed).
std::optional<int> TakeCommandLine(int argc, char** argv);

}
