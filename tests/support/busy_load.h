// Threads that keep cores busy, as a build in the background does: spinning at the same
// priority as everything else until the load goes out of scope.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace vorn::test {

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
