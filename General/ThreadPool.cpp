#include "General/ThreadPool.h"

#include "General/Messages.h"

#if DDA_THREADING
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>
#endif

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
    changed.wait(hold, [this, mine] { return generation != mine; });
#endif
}

#if DDA_THREADING

struct ThreadPool::Crew {
    // The process that started the threads: a child made by fork has none
    // of them, so it leaves the crew as it is and makes a new one.
    const pid_t owner = getpid();
    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable wake; // a job is posted, or the crew stops
    std::condition_variable done; // the pooled workers of the job are done
    unsigned job = 0;             // the number of jobs posted
    int joined = 0;               // pooled workers taking part in the job
    int busy = 0;                 // of those, the ones still working
    bool stop = false;
    ThreadTeam* jobTeam = nullptr;
    Call jobCall = nullptr;
    void* jobBody = nullptr;

    // Starts threads until the crew holds `wanted` (or one cannot start).
    void Grow(int wanted, int asked);
    void Work(int worker, unsigned seen);
};

namespace {

std::atomic<bool> shortfallSaid{false};

// Says once in the process that a job runs on fewer threads than asked.
void SayShortfall(const std::string& reason, int running, int asked)
{
    if (shortfallSaid.exchange(true)) return;
    Message("ThreadPool. A thread cannot start (%s): working with %d of the %d threads asked for.\n", reason.c_str(),
            running, asked);
}

} // namespace

void ThreadPool::Crew::Grow(int wanted, int asked)
{
    if (static_cast<int>(threads.size()) >= wanted) return;
    std::string reason;
    try {
        threads.reserve(static_cast<size_t>(wanted));
        // No job runs now: the crew's state is the caller's alone.
        while (static_cast<int>(threads.size()) < wanted)
            threads.emplace_back(&Crew::Work, this, static_cast<int>(threads.size()) + 1, job);
        return;
    } catch (const std::system_error& e) {
        reason = e.code().message();
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    }
    SayShortfall(reason, 1 + static_cast<int>(threads.size()), asked);
}

void ThreadPool::Crew::Work(int worker, unsigned seen)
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

ThreadPool::ThreadPool() : crew(new Crew()) {}

ThreadPool::~ThreadPool()
{
    if (crew->owner != getpid()) return; // the threads are the parent's
    {
        std::lock_guard<std::mutex> hold(crew->lock);
        crew->stop = true;
    }
    crew->wake.notify_all();
    for (std::thread& t : crew->threads) t.join();
    delete crew;
}

int ThreadPool::Threads() const { return crew->owner == getpid() ? static_cast<int>(crew->threads.size()) : 0; }

#else // built without threads: the caller runs every job

struct ThreadPool::Crew {};

ThreadPool::ThreadPool() : crew(nullptr) {}

ThreadPool::~ThreadPool() = default;

int ThreadPool::Threads() const { return 0; }

#endif

void ThreadPool::Start(int count, Call call, void* body)
{
#if DDA_THREADING
    if (count > 1) {
        if (crew->owner != getpid()) crew = new Crew(); // the old crew's threads are the parent's
        Crew& c = *crew;
        c.Grow(count - 1, count);
        const int pooled =
            count - 1 < static_cast<int>(c.threads.size()) ? count - 1 : static_cast<int>(c.threads.size());
        ThreadTeam workers(1 + pooled);
        if (pooled > 0) {
            {
                std::lock_guard<std::mutex> hold(c.lock);
                c.jobTeam = &workers;
                c.jobCall = call;
                c.jobBody = body;
                c.joined = c.busy = pooled;
                ++c.job;
            }
            c.wake.notify_all();
        }
        call(body, workers, 0);
        if (pooled > 0) {
            std::unique_lock<std::mutex> hold(c.lock);
            c.done.wait(hold, [&c] { return c.busy == 0; });
        }
        return;
    }
#else
    (void)count;
#endif
    ThreadTeam alone(1);
    call(body, alone, 0);
}

namespace {

std::atomic<bool> sharedBusy{false};

ThreadPool& SharedPool()
{
    // Never destroyed: its parked threads end with the process.
    static ThreadPool* const pool = new ThreadPool();
    return *pool;
}

} // namespace

PoolLease::PoolLease(std::unique_ptr<ThreadPool>* fallback) : pool(nullptr), shared(false), owned(false)
{
    bool expected = false;
    shared = sharedBusy.compare_exchange_strong(expected, true, std::memory_order_acquire);
    if (shared) {
        pool = &SharedPool();
    } else if (fallback != nullptr) {
        if (!*fallback) fallback->reset(new ThreadPool());
        pool = fallback->get();
    } else {
        pool = new ThreadPool();
        owned = true;
    }
}

PoolLease::~PoolLease()
{
    if (shared) sharedBusy.store(false, std::memory_order_release);
    if (owned) delete pool;
}
