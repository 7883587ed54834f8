// The suite's measurements, each on the built program and each giving rows of the table.
#pragma once

#include <vector>

#include "bench_run.h"
#include "figure_table.h"

namespace vorn::bench {

// Two files of the queue one after the other at the output: the silence between them,
// and whether what came out is the files' own samples.
std::vector<Figure> MeasureGap(Bench& bench);
// From a click on PLAY to the first sample at the output, and on STOP to silence.
std::vector<Figure> MeasureLatency(Bench& bench);
// From the exec to the window mapped on the screen.
std::vector<Figure> MeasureStartup(Bench& bench);
// Start-up in rounds with xmessage (and another build, VORN_BENCH_BESIDE), and the memory
// after it.
std::vector<Figure> MeasureStartupBesidePeers(Bench& bench);
// Peak resident memory and CPU, idle and playing with the banner swinging.
std::vector<Figure> MeasureIdleAndPlaying(Bench& bench);
// From a Next call of the desktop's player controls to the next file's first sample.
std::vector<Figure> MeasureNextOverBus(Bench& bench);
// Start-up time and memory with the player controls on a session bus, and without a bus.
std::vector<Figure> MeasureStartupWithBus(Bench& bench);
// Peak resident memory playing a 2 MB and a 200 MB file.
std::vector<Figure> MeasureFileLength(Bench& bench);

}
