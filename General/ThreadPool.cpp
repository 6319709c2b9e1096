#include "General/ThreadPool.h"

#include "General/Messages.h"

#if DDA_THREADING
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>
#endif

#if DDA_THREADING
namespace {

// How long a worker spins for the next phase or the next job before it
// sleeps: the steps between the phases of a job, and between jobs that
// follow each other closely, are shorter than a sleep and a wake.
const std::chrono::microseconds spinTime(100);

inline void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until ready() or the spin time has passed; whether ready() came.
// It does not yield: the spin is short, and threads that yield while they
// spin were often woken on the caller's core by the scheduler afterwards
// (a quarter of the jobs of two threads at load 20, against one in three
// hundred without yielding), so that the job ran on one core.
template <class Ready> bool SpinFor(Ready ready)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + spinTime;
    for (unsigned i = 1;; ++i) {
        if (ready()) return true;
        Relax();
        if (i % 64 == 0 && Clock::now() >= until) return ready();
    }
}

} // namespace
#endif

void ThreadTeam::Sync()
{
#if DDA_THREADING
    if (size == 1) return;
    const unsigned mine = generation.load(std::memory_order_acquire);
    if (arrived.fetch_add(1, std::memory_order_acq_rel) + 1 == size) {
        // The last to arrive opens the next phase. The generation changes
        // under the lock, so that no sleeper misses it.
        arrived.store(0, std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> hold(lock);
            generation.store(mine + 1, std::memory_order_release);
        }
        changed.notify_all();
        return;
    }
    const auto passed = [this, mine] { return generation.load(std::memory_order_acquire) != mine; };
    if (SpinFor(passed)) return;
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, passed);
#endif
}

void WorkLatch::CountDown(size_t n)
{
#if DDA_THREADING
    if (left.fetch_sub(n, std::memory_order_acq_rel) != n) return;
    // The last items: wake the workers that sleep in Wait (they check the
    // count under the lock, so none misses it).
    {
        std::lock_guard<std::mutex> hold(lock);
    }
    changed.notify_all();
#else
    left.fetch_sub(n, std::memory_order_relaxed);
#endif
}

void WorkLatch::Wait()
{
#if DDA_THREADING
    const auto none = [this] { return left.load(std::memory_order_acquire) == 0; };
    if (SpinFor(none)) return;
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, none);
#endif
}

#if DDA_THREADING

struct ThreadPool::Crew {
    // The process that started the threads: a child made by fork has none
    // of them, so it leaves the crew as it is and makes a new one.
    const pid_t owner = getpid();
    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable wake;    // a job is posted, or the crew stops
    std::condition_variable done;    // the pooled workers of the job are done
    unsigned job = 0;                // the number of jobs posted
    std::atomic<unsigned> posted{0}; // job, for the workers that spin
    int joined = 0;                  // pooled workers asked for the job
    bool closed = false;             // the caller's part is done: no worker joins any more
    std::atomic<int> busy{0};        // workers that joined and still work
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
    for (;;) {
        SpinFor([this, seen] { return posted.load(std::memory_order_acquire) != seen; });
        std::unique_lock<std::mutex> hold(lock);
        wake.wait(hold, [this, seen] { return stop || job != seen; });
        if (stop) return;
        seen = job;
        // Not needed, or come too late: the caller has done the rest.
        if (worker > joined || closed) continue;
        busy.fetch_add(1, std::memory_order_relaxed); // under the lock: before the caller closes
        ThreadTeam* t = jobTeam;
        const Call c = jobCall;
        void* b = jobBody;
        hold.unlock();
        c(b, *t, worker);
        if (busy.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            // The last one: the caller may sleep (it checks busy under the lock).
            std::lock_guard<std::mutex> last(lock);
            done.notify_one();
        }
    }
}

ThreadPool::ThreadPool() : crew(new Crew()) {}

ThreadPool::~ThreadPool()
{
    if (crew->owner != getpid()) return; // the threads are the parent's
    {
        std::lock_guard<std::mutex> hold(crew->lock);
        crew->stop = true;
        crew->posted.fetch_add(1, std::memory_order_release); // ends the spinning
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
                c.joined = pooled;
                c.closed = false;
                c.busy.store(0, std::memory_order_relaxed);
                ++c.job;
                c.posted.store(c.job, std::memory_order_release);
            }
            c.wake.notify_all();
        }
        call(body, workers, 0);
        if (pooled > 0) {
            // The workers that have not joined by now (their threads still
            // waking) are not waited for: the work is shared out through
            // counters, so the caller and the others have done their part.
            // A body that Syncs has had every worker of its team.
            {
                std::lock_guard<std::mutex> hold(c.lock);
                c.closed = true;
            }
            const auto finished = [&c] { return c.busy.load(std::memory_order_acquire) == 0; };
            if (!SpinFor(finished)) {
                std::unique_lock<std::mutex> hold(c.lock);
                c.done.wait(hold, finished);
            }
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
