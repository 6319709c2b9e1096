#ifndef FFTKIT_THREADTEAM_H
#define FFTKIT_THREADTEAM_H

// Threads for the jobs of one owner (an engine). A ThreadPool starts its
// threads the first time a job needs them and parks them between jobs, so a
// transform starts no thread at all once the pool is large enough, and
// never one per pass. Work is handed out through WorkQueue counters, so the
// jobs do not depend on how many threads in fact run them.

#include <atomic>

#include "General/Threads.h"

#if DDA_THREADING
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#endif

// The workers of one job.
class ThreadTeam {
public:
    explicit ThreadTeam(int workers) : size(workers) {}
    ThreadTeam(const ThreadTeam&) = delete;
    ThreadTeam& operator=(const ThreadTeam&) = delete;

    // Returns when every worker of the team has called it: the step from
    // one phase of a job to the next.
    void Sync();

    int Size() const { return size; }

private:
    const int size;
#if DDA_THREADING
    std::mutex lock;
    std::condition_variable changed;
    int waiting = 0; // workers in Sync
    unsigned generation = 0;
#endif
};

class ThreadPool {
public:
    ThreadPool() = default;
    // Joins the threads (they are parked: no job runs while the owner is
    // destroyed).
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs body(team, worker) on `count` workers at once and returns when
    // all are done: the calling thread is worker 0, parked threads are the
    // others, and threads are started where the pool has too few. Should a
    // thread fail to start, the team is smaller; worker indices are always
    // below team.Size(). Built without threads, the caller alone runs the
    // body. One job at a time: Run is not called from several threads.
    template <class Body> void Run(int count, Body& body)
    {
        Start(
            count, [](void* b, ThreadTeam& team, int worker) { (*static_cast<Body*>(b))(team, worker); }, &body);
    }

private:
    using Call = void (*)(void*, ThreadTeam&, int);
    void Start(int count, Call call, void* body);
#if DDA_THREADING
    void Work(int worker, unsigned seen);

    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable wake; // a job is posted, or the pool stops
    std::condition_variable done; // the pooled workers of the job are done
    unsigned job = 0;             // the number of jobs posted
    int joined = 0;               // pooled workers taking part in the job
    int busy = 0;                 // of those, the ones still working
    bool stop = false;
    ThreadTeam* jobTeam = nullptr;
    Call jobCall = nullptr;
    void* jobBody = nullptr;
#endif
};

// Items 0, 1, ... count - 1, each taken by one worker.
class WorkQueue {
public:
    explicit WorkQueue(int count) : next(0), total(count) {}
    // The next item; false when none is left.
    bool Take(int& item)
    {
        item = next.fetch_add(1, std::memory_order_relaxed);
        return item < total;
    }

private:
    std::atomic<int> next;
    const int total;
};

#endif
