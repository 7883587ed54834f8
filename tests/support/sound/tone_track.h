// Reads what SDL's disk driver wrote for the sound backend (its device format: float
// frames, interleaved) and tells which of a few tones sounds where.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/sound/capture_frames.h"

namespace vorn::test {

// The first channel of every whole frame written to the capture file so far, from frame
// fromFrame on.
std::vector<float> ReadCaptureChannel(const std::string& path, size_t fromFrame = 0);
int CaptureRate();

struct ToneRun {
    int tone;  // index into the frequencies; -1 for silence (samples exactly zero)
    size_t first;
    size_t frames;
};
// Names each block of blockFrames by the strongest of the tones and merges equal
// neighbours; a block of nothing but zeros is silence.
std::vector<ToneRun> TrackTones(const std::vector<float>& samples, const std::vector<double>& hz, size_t blockFrames);
// The tone runs alone, silence left out.
std::vector<ToneRun> Sounding(const std::vector<ToneRun>& runs);

struct ZeroRun {
    size_t first;
    size_t frames;
};
// Runs of samples that are exactly zero within [from, to).
std::vector<ZeroRun> ZeroRuns(const std::vector<float>& samples, size_t from, size_t to);

}
