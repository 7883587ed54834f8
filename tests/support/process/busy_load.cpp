/*
 * Spins threads in proportion to the cores this process may use, until the destructor sets m_stop
 * and joins them.
 */
#include "tests/support/process/busy_load.h"

#include <sched.h>

#include <algorithm>

namespace vorn::test {

unsigned UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

BusyLoad::BusyLoad(unsigned perCore, unsigned maxThreads)
{
    // With perCore 2, four cores and maxThreads 6, this gives 6.
    unsigned count = std::min(perCore * UsableCores(), maxThreads);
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
