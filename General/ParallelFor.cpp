#include "General/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>

#include "General/ThreadPool.h"
#include "General/Threads.h"

#if DDA_THREADING
#include <condition_variable>
#include <mutex>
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
        WorkQueue items(count);
        std::atomic<size_t> done{0};
        std::atomic<bool> failed{false};
        std::exception_ptr failure;
        std::mutex lock; // guards failure, and the caller's wait for reports
        std::condition_variable finished;
        const auto over = [&] { return failed.load() || done.load() == count; };
        // With a progress callback the caller (member 0 of the team) stays
        // free to report and the others take the items; without one the
        // caller takes items too.
        const int reporter = progress ? 1 : 0;
        bool inlined = false;
        auto job = [&](ThreadTeam& team, int member) {
            if (team.Size() == reporter) { // no thread could start: the caller does it all
                inlined = true;
                return;
            }
            if (member < reporter) {
                std::unique_lock<std::mutex> hold(lock);
                while (!finished.wait_for(hold, interval, over)) {
                    hold.unlock();
                    progress(static_cast<double>(done.load()) / static_cast<double>(count));
                    hold.lock();
                }
                return;
            }
            const int worker = member - reporter;
            try {
                for (size_t i; items.Take(i);) {
                    body(i, worker);
                    if (reporter && done.fetch_add(1) + 1 == count) {
                        std::lock_guard<std::mutex> hold(lock);
                        finished.notify_all();
                    }
                }
            } catch (...) {
                // The first exception stops the handing out of items and
                // is thrown again on the caller once every worker is done.
                items.Close();
                std::lock_guard<std::mutex> hold(lock);
                if (!failure) failure = std::current_exception();
                failed = true;
                finished.notify_all();
            }
        };
        {
            PoolLease lease;
            lease.Pool().Run(workers + reporter, job);
        }
        if (failure) std::rethrow_exception(failure);
        if (!inlined) {
            if (progress) progress(1.0);
            return;
        }
    }
#else
    (void)threads;
#endif
    RunInline(count, body, progress);
    if (progress) progress(1.0);
}
