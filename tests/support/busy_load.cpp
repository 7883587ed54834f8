/*
 * Starts threads that each spin on a counter of their own until the destructor sets the shared
 * stop flag and joins them.
 */
#include "busy_load.h"

#include <algorithm>

namespace vorn::test {

BusyLoad::BusyLoad(unsigned perCore, unsigned maxThreads)
{
    // hardware_concurrency may return 0 when the count is unknown.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    unsigned count = std::min(perCore * cores, maxThreads);
    for (unsigned i = 0; i < count; ++i) {
        m_threads.emplace_back([this] {
            volatile unsigned long spin = 0;
            while (!m_stop.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
    }
}

BusyLoad::~BusyLoad()
{
    m_stop = true;
    for (std::thread& t : m_threads)
        t.join();
}

}
