/*
 * Runs a body over a range of items, in a plain loop when one worker is enough, otherwise on
 * threads that share two atomic counters. One counter hands out the next index, the other counts
 * finished bodies, and the worker that finishes the last item wakes a waiting caller. In the
 * threaded case with a progress callback, the caller runs no items and only sleeps and reports.
 */
#include "General/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "General/Threads.h"

#if DDA_THREADING
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace {

using Clock = std::chrono::steady_clock;

const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(ProgressInterval));

void RunInline(size_t count, const std::function<void(size_t, int)>& body, const ProgressCallback& progress)
{
    auto next = Clock::now() + interval;
    for (size_t i = 0; i < count; ++i) {
        body(i, 0);
        // The last item gives no report here because ParallelFor sends the 1 afterwards; with 4
        // items only 0.25, 0.5 and 0.75 can appear.
        if (progress && i + 1 < count && Clock::now() >= next) {
            progress(static_cast<double>(i + 1) / static_cast<double>(count));
            next = Clock::now() + interval;
        }
    }
}

} // namespace

int ParallelWorkers(size_t count, int threads)
{
#if DDA_THREADING
    if (threads <= 1 || count <= 1) return 1;
    return static_cast<int>(std::min(count, static_cast<size_t>(threads)));
#else
    (void)count;
    (void)threads;
    return 1;
#endif
}

void ParallelFor(size_t count, int threads, const std::function<void(size_t item, int worker)>& body,
                 const ProgressCallback& progress)
{
#if DDA_THREADING
    const int workers = ParallelWorkers(count, threads);
    if (workers > 1) {
        std::atomic<size_t> nextItem{0};
        std::atomic<size_t> done{0};
        std::mutex lock;
        std::condition_variable finished;
        auto work = [&](int worker) {
            // Each worker's last fetch_add lands at or past count, which ends its loop.
            for (size_t i = nextItem.fetch_add(1); i < count; i = nextItem.fetch_add(1)) {
                body(i, worker);
                // fetch_add returns the old value, so exactly one worker sees the total reached.
                if (done.fetch_add(1) + 1 == count) {
                    // Without the lock the wake-up could fall between the caller's test and its
                    // sleep and be missed until the interval ran out.
                    std::lock_guard<std::mutex> hold(lock);
                    finished.notify_all();
                }
            }
        };
        std::vector<std::thread> pool;
        pool.reserve(static_cast<size_t>(workers));
        // Without a progress callback the caller is worker 0; with one it
        // stays free to report.
        const int first = progress ? 0 : 1;
        for (int w = first; w < workers; ++w) pool.emplace_back(work, w);
        if (progress) {
            std::unique_lock<std::mutex> hold(lock);
            while (!finished.wait_for(hold, interval, [&] { return done.load() == count; })) {
                // Workers must be able to take the lock while the callback runs.
                hold.unlock();
                progress(static_cast<double>(done.load()) / static_cast<double>(count));
                hold.lock();
            }
        } else {
            work(0);
        }
        for (std::thread& t : pool) t.join();
        if (progress) progress(1.0);
        return;
    }
#else
    (void)threads;
#endif
    RunInline(count, body, progress);
    if (progress) progress(1.0);
}
