#ifndef GENERAL_THREADPOOL_H
#define GENERAL_THREADPOOL_H

// The one thread facility of the libraries: ParallelFor (the lattice scan,
// the writers) and the transforms run their jobs on ThreadPools.
//
// A pool starts its threads the first time a job needs them and parks them
// between jobs, so that a job starts no thread at all once the pool is large
// enough. A worker that is done spins for a short while (0.1 ms, without
// yielding) before it sleeps, as it does in Sync: a job that follows
// closely, or the next phase, then starts without a wake. Work is handed
// out through WorkQueue counters, so that a job does not depend on how many
// threads in fact run it.
//
// One policy when a thread cannot start (a process-count or address-space
// limit): the job runs on the threads that did start, the calling thread
// alone at worst, and the first shortfall of the process is said once
// through the message sink (General/Messages.h):
// "ThreadPool. A thread cannot start (REASON): working with N of the M threads asked for.\n"
// where the counts include the calling thread. Nothing ends the process.

#include <atomic>
#include <cstddef>
#include <memory>

#include "General/Threads.h"

#if DDA_THREADING
#include <condition_variable>
#include <mutex>
#endif

// The workers of one job.
class ThreadTeam {
public:
    explicit ThreadTeam(int workers) : size(workers) {}
    ThreadTeam(const ThreadTeam&) = delete;
    ThreadTeam& operator=(const ThreadTeam&) = delete;

    // Returns when every worker of the team has called it: the step from
    // one phase of a job to the next. Everything a worker wrote before its
    // call is seen by every worker after it.
    void Sync();

    int Size() const { return size; }

private:
    const int size;
#if DDA_THREADING
    std::atomic<int> arrived{0};         // workers in Sync
    std::atomic<unsigned> generation{0}; // the Syncs passed
    std::mutex lock;                     // for the workers that sleep in Sync
    std::condition_variable changed;
#endif
};

class ThreadPool {
public:
    ThreadPool();
    // Joins the threads (they are parked: no job runs while the owner is
    // destroyed).
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs body(team, worker) on up to `count` workers at once and returns
    // when all are done: the calling thread is worker 0, parked threads are
    // the others, and threads are started where the pool has too few. A
    // worker whose thread has not woken by the time the caller's own call
    // of the body returns is left out of the job (each worker runs the body
    // at most once), so a job never waits for a slow wake; bodies share
    // their work through counters (WorkQueue), and a body that Syncs has
    // every worker of its team.
    // Should a thread fail to start, the team is smaller (see above);
    // worker indices are always below team.Size(). Built without threads,
    // the caller alone runs the body. One job at a time: Run is not called
    // from several threads at once, nor from inside a job of the same pool
    // (PoolLease hands out pools for that). The body must not throw.
    template <class Body> void Run(int count, Body& body)
    {
        Start(
            count, [](void* b, ThreadTeam& team, int worker) { (*static_cast<Body*>(b))(team, worker); }, &body);
    }

    // The threads the pool holds now (parked between jobs).
    int Threads() const;

private:
    using Call = void (*)(void*, ThreadTeam&, int);
    void Start(int count, Call call, void* body);
    struct Crew;
    [[maybe_unused]] Crew* crew; // the threads and what they share (unused where threading is compiled out)
};

// A pool for one job: the process's shared pool when no other job holds
// it, else (jobs from several threads at once, a job started from inside
// another) the caller's own `fallback` pool, made there on first need and
// kept by the caller, or without one a pool of the lease's own whose
// threads end with the lease. Jobs never wait for each other.
class PoolLease {
public:
    explicit PoolLease(std::unique_ptr<ThreadPool>* fallback = nullptr);
    ~PoolLease();
    PoolLease(const PoolLease&) = delete;
    PoolLease& operator=(const PoolLease&) = delete;
    ThreadPool& Pool() { return *pool; }

private:
    ThreadPool* pool;
    bool shared;
    bool owned;
};

// The items of a phase still to be done: workers count them down as they
// finish them, and Wait returns once none is left. Unlike Sync it waits
// for the work, not for the workers, so a worker that joins the job late
// (its thread was asleep), and so holds no item of the phase, holds up
// nobody. Everything written before an item was counted down is seen by
// every worker after Wait.
class WorkLatch {
public:
    explicit WorkLatch(size_t count) : left(count) {}
    WorkLatch(const WorkLatch&) = delete;
    WorkLatch& operator=(const WorkLatch&) = delete;

    // n more items done (at most as many as are left).
    void CountDown(size_t n = 1);
    // Returns when every item is done (at once for a latch of 0 items).
    void Wait();

private:
    std::atomic<size_t> left;
#if DDA_THREADING
    std::mutex lock; // for the workers that sleep in Wait
    std::condition_variable changed;
#endif
};

// Items 0, 1, ... count - 1, each taken by one worker, in increasing order.
class WorkQueue {
public:
    explicit WorkQueue(size_t count) : next(0), total(count) {}
    // The next item; false when none is left.
    template <class Index> bool Take(Index& item)
    {
        const size_t i = next.fetch_add(1, std::memory_order_relaxed);
        item = static_cast<Index>(i);
        return i < total;
    }
    // Hands out nothing more.
    void Close() { next.store(total, std::memory_order_relaxed); }

private:
    std::atomic<size_t> next;
    const size_t total;
};

#endif
