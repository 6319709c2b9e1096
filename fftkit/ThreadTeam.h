#ifndef FFTKIT_THREADTEAM_H
#define FFTKIT_THREADTEAM_H

// The threads of one job: ThreadTeam::Run starts them, runs the job's body
// on each and joins them before it returns, so a transform starts its
// threads once, whatever number of passes it makes. Work is handed out
// through WorkQueue counters, so the bodies do not depend on how many
// threads were in fact started.

#include <atomic>

#include "General/Threads.h"

#if DDA_THREADING
#include <condition_variable>
#include <mutex>
#endif

class ThreadTeam {
public:
    // Runs body(team, worker) on `count` workers at once (at least 1): the
    // calling thread is worker 0, and count - 1 threads are started for
    // the job. Should a thread fail to start, the team is smaller; worker
    // indices are always below Size(). Built without threads, the caller
    // alone runs the body.
    template <class Body> static void Run(int count, Body& body)
    {
        Start(
            count, [](void* b, ThreadTeam& team, int worker) { (*static_cast<Body*>(b))(team, worker); }, &body);
    }

    // Returns when every worker of the team has called it: the step from
    // one phase of a job to the next.
    void Sync();

    int Size() const { return size; }

private:
    ThreadTeam() = default;
    // Run without templates: the body as a function and its object.
    static void Start(int count, void (*call)(void*, ThreadTeam&, int), void* body);

    int size = 1;
#if DDA_THREADING
    std::mutex lock;
    std::condition_variable changed;
    bool ready = false; // the team's size is known
    int waiting = 0;    // workers in Sync
    unsigned generation = 0;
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
