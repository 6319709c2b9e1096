/*
 * Keeps one atomic count for the process; where threading is built in, 0 sends each query to the
 * CPU count, so the default follows the current affinity mask.
 */
#include "General/Threads.h"

#include <atomic>

#if DDA_THREADING
#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif
#endif

namespace {
std::atomic<int> chosenCount{0}; // 0: the default
}

int AvailableCpuCount()
{
#if DDA_THREADING
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
#endif
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown.
    return n > 0 ? static_cast<int>(n) : 1;
#else
    return 1;
#endif
}

int GetThreadCount()
{
#if DDA_THREADING
    int n = chosenCount.load(std::memory_order_relaxed);
    return n > 0 ? n : AvailableCpuCount();
#else
    return 1;
#endif
}

void SetThreadCount(int n) { chosenCount.store(n > 0 ? n : 0, std::memory_order_relaxed); }
