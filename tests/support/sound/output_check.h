// What SDL's disk driver wrote, checked against the files that should have played one
// after the other, the queue wrapping round: each frame the files' own, in order, and any
// silence between the first sound and the last counted as a gap.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorn::test {

struct OutputCheck {
    bool exact { true };          // every sounding frame the next one of the queue
    std::string problem;          // where it was not
    size_t filesPlayed { 0 };     // played to their last frame
    size_t largestGapFrames { 0 };
    size_t framesWritten { 0 };
};

// files: interleaved stereo floats as the device gets them, in queue order.
OutputCheck CheckOutput(const std::string& rawPath, const std::vector<std::vector<float>>& files);

}
