// Threads that keep cores busy, as a build in the background does: spinning at the same
// priority as everything else until the load goes out of scope.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace vorn::test {

// The cores this process may run on: fewer than the machine's under taskset or a
// container's CPU set, where loops for every core of the machine would load each one
// many times over.
unsigned UsableCores();

class BusyLoad {
public:
    // perCore loops for each core, at most maxThreads in all.
    BusyLoad(unsigned perCore, unsigned maxThreads);
    ~BusyLoad();
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

    unsigned Threads() const { return unsigned(m_threads.size()); }

private:
    std::atomic<bool> m_stop { false };
    std::vector<std::thread> m_threads;
};

}
