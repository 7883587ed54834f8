// What was played, walked against what should have been, frame by frame: where the two
// part, one dropout, then either silence put in (the expected frames found again further
// on in what was played) or frames left out (what was played found further on in the
// expected ones).
#pragma once

#include <cstddef>
#include <vector>

namespace vorn::test {

struct Dropouts {
    size_t count { 0 };
    size_t framesPutIn { 0 };  // silence where nothing was lost
    size_t framesLeftOut { 0 };  // expected frames never played
    size_t walked { 0 };  // expected frames accounted for
    std::vector<size_t> at;  // the expected frame at each dropout
};

// Both interleaved stereo; played from its first sound.
Dropouts WalkDropouts(const std::vector<float>& played, const std::vector<float>& expected);

}
