#ifndef GENERAL_PARALLELFOR_H
#define GENERAL_PARALLELFOR_H

#include <cstddef>
#include <functional>

#include "General/Progress.h"

// The number of workers ParallelFor uses for `count` items on `threads`
// threads: min(threads, count), at least 1 (always 1 when threading is
// compiled out).
int ParallelWorkers(size_t count, int threads);

// Calls body(item, worker) once for every item in [0, count). The items are
// handed out one at a time in increasing order, so every worker sees an
// increasing sequence of items; `worker` lies in [0, ParallelWorkers(count,
// threads)), so that the body can keep scratch per worker. With one worker
// everything runs on the calling thread, in order; otherwise the work runs
// on the threads of a pool (General/ThreadPool.h: the process's shared
// pool, parked between calls), and all is done when the call returns.
// Should threads fail to start, fewer workers (the calling thread alone at
// worst) do the items, and the pool says so once. `progress` (optional)
// receives the fraction of items done, on the calling thread (see
// Progress.h). An exception from the body stops the handing out of items;
// the first is thrown again on the calling thread once every worker is
// done.
void ParallelFor(size_t count, int threads, const std::function<void(size_t item, int worker)>& body,
                 const ProgressCallback& progress = nullptr);

#endif
