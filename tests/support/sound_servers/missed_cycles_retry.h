// A second try for a sound test that counts frames or time at a private server, taken only
// when the server itself ran late. Header-only, like the other helpers that use gtest.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/sound_servers/sound_server.h"

namespace vorn::test {

// The lines of the server's log from byte logMark on that say its graph missed cycles.
inline std::string MissedCyclesSince(const SoundServer& server, size_t logMark)
{
    std::string faults = server.TimingFaultsSince(logMark), missed;
    for (size_t at = 0; at < faults.size();) {
        size_t end = faults.find('\n', at);
        std::string line = faults.substr(at, end - at + 1);
        at = end == std::string::npos ? faults.size() : end + 1;
        if (line.find("missed") != std::string::npos)
            missed += line;
    }
    return missed;
}

// True when a try of play settles the case: it failed nothing, or its failures are
// reported. Failures while the server missed cycles are kept out of the test's results,
// with the server's lines in *missed, and false returned.
inline bool TrySettles(const SoundServer& server, const std::function<void()>& play, std::string* missed)
{
    size_t logMark = server.Log().size();
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter capture(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        play();
    }
    if (failures.size() == 0)
        return true;
    *missed = MissedCyclesSince(server, logMark);
    if (!missed->empty())
        return false;
    for (int i = 0; i < failures.size(); ++i) {
        const ::testing::TestPartResult& f = failures.GetTestPartResult(i);
        ADD_FAILURE_AT(f.file_name() ? f.file_name() : "?", f.line_number()) << f.message();
    }
    return true;
}

// Plays once, and once more only when the first try failed while the server's own pulse
// side missed cycles of its graph: its log then says "client missed N wakeups" for every
// stream at once, the player's and the recorder's alike, and the sink mixed silence (or
// handed the monitor on late) for those cycles while the player's frames were waiting in
// the server's buffer. A busy machine delays the server's realtime thread by a cycle or
// two now and then (2 of 26 cases at a quantum of 256 in one run of 800 tests beside other
// work; once in a heard-end case on two cores beside the sanitizer build). The second try
// says so in the output ("Second try:"), and test.sh lists it. When the second try meets
// missed cycles too (a machine loaded several times over), the case skips saying so. A
// try that fails without missed cycles fails at once.
inline void PlayTwiceIfTheServerMissedCycles(const SoundServer& server, const std::function<void()>& play)
{
    std::string missed;
    if (TrySettles(server, play, &missed))
        return;
    std::printf("Second try: the first failed while the server missed cycles of its graph:\n%s", missed.c_str());
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    long first = lines(missed);
    if (!TrySettles(server, play, &missed)) {
        GTEST_SKIP() << "the tests' sound server missed cycles of its graph in both tries (" << first << " and "
                     << lines(missed) << " times), too busy a machine to count frames or time here";
    }
}

}
