/*
 * Steps an index through each recording in lockstep and, where the frames differ, searches ahead
 * with a probe of up to 64 frames to line them up again. Expected frames are looked for in what
 * was played first, and the other way round only if that fails.
 */
#include "tests/support/sound/dropout_walk.h"

#include <algorithm>

namespace vorn::test {

Dropouts WalkDropouts(const std::vector<float>& played, const std::vector<float>& expected)
{
    Dropouts d;
    size_t frames = expected.size() / 2, at = 0;
    // An alias for the result's field, so walked is right at either way out of the loop.
    size_t& exp = d.walked;
    auto frameAt = [](const std::vector<float>& v, size_t i) { return v.begin() + long(2 * i); };
    while (exp < frames && at < played.size() / 2) {
        if (played[2 * at] == expected[2 * exp] && played[2 * at + 1] == expected[2 * exp + 1]) {
            ++at;
            ++exp;
            continue;
        }
        ++d.count;
        d.at.push_back(exp);
        size_t probe = std::min<size_t>(64, frames - exp);
        auto inPlayed = std::search(frameAt(played, at), played.cend(), frameAt(expected, exp), frameAt(expected, exp + probe));
        if (inPlayed != played.cend()) {
            size_t next = size_t(inPlayed - played.cbegin()) / 2;
            d.framesPutIn += next - at;
            at = next;
            continue;
        }
        // Silence put in, then what follows it found further on in what was expected: an
        // underrun whose frames came too late to be played.
        size_t resume = at;
        // Played A 0 0 D against expected A B C D: two frames put in, then D is found at expected
        // frame 3, so two are left out.
        while (resume < played.size() / 2 && played[2 * resume] == 0.0f && played[2 * resume + 1] == 0.0f)
            ++resume;
        d.framesPutIn += resume - at;
        at = resume;
        size_t probePlayed = std::min<size_t>(64, played.size() / 2 - at);
        auto inExpected = std::search(frameAt(expected, exp), expected.cend(), frameAt(played, at), frameAt(played, at + probePlayed));
        // An empty probe would match at once, so the end of played must stop the walk here.
        if (probePlayed == 0 || inExpected == expected.cend())
            break;
        size_t next = size_t(inExpected - expected.cbegin()) / 2;
        d.framesLeftOut += next - exp;
        exp = next;
    }
    d.framesLeftOut += frames - exp;
    return d;
}

}
