/*
 * Runs a job on the calling thread and on pool threads that sleep between jobs. Start posts the
 * job under the lock and wakes them. Work runs it and counts busy down, while Sync holds workers
 * together between phases.
 */
#include "fftkit/ThreadTeam.h"

#include <system_error>

void ThreadTeam::Sync()
{
#if DDA_THREADING
    if (size == 1) return;
    std::unique_lock<std::mutex> hold(lock);
    const unsigned mine = generation;
    if (++waiting == size) {
        waiting = 0;
        ++generation;
        hold.unlock();
        changed.notify_all();
        return;
    }
    // Tests generation because waiting is already back at 0 and may be counting the next Sync.
    changed.wait(hold, [this, mine] { return generation != mine; });
#endif
}

ThreadPool::~ThreadPool()
{
#if DDA_THREADING
    {
        std::lock_guard<std::mutex> hold(lock);
        stop = true;
    }
    wake.notify_all();
    for (std::thread& t : threads) t.join();
#endif
}

void ThreadPool::Start(int count, Call call, void* body)
{
#if DDA_THREADING
    if (count > 1) {
        // No job runs now: the pool's state is the caller's alone.
        while (static_cast<int>(threads.size()) < count - 1) {
            try {
                // Passes the job number from before the post, so a thread that starts late still
                // sees the new job.
                threads.emplace_back(&ThreadPool::Work, this, static_cast<int>(threads.size()) + 1, job);
            } catch (const std::system_error&) {
                break; // the threads started so far do the work
            }
        }
        // With count 3 and 5 threads, pooled is 2, and threads 3 to 5 go back to waiting.
        const int pooled = count - 1 < static_cast<int>(threads.size()) ? count - 1 : static_cast<int>(threads.size());
        ThreadTeam workers(1 + pooled);
        if (pooled > 0) {
            {
                std::lock_guard<std::mutex> hold(lock);
                jobTeam = &workers;
                jobCall = call;
                jobBody = body;
                joined = busy = pooled;
                ++job;
            }
            wake.notify_all();
        }
        call(body, workers, 0);
        if (pooled > 0) {
            std::unique_lock<std::mutex> hold(lock);
            // The threads use the local workers through jobTeam, so it must outlive the last of
            // them.
            done.wait(hold, [this] { return busy == 0; });
        }
        return;
    }
#endif
    (void)count;
    ThreadTeam alone(1);
    call(body, alone, 0);
}

#if DDA_THREADING
void ThreadPool::Work(int worker, unsigned seen)
{
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        wake.wait(hold, [this, seen] { return stop || job != seen; });
        if (stop) return;
        seen = job;
        if (worker > joined) continue; // not needed for this job
        ThreadTeam* t = jobTeam;
        const Call c = jobCall;
        void* b = jobBody;
        hold.unlock();
        c(b, *t, worker);
        hold.lock();
        if (--busy == 0) done.notify_one();
    }
}
#endif
