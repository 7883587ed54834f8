// The program's start, whichever desktop runs it.
#pragma once

namespace vorn::start {

// Takes the command line (the layer's own options are answered here), then runs the
// program on the chosen desktop; answers the exit code.
int RunProgram(int argc, char** argv);

}
