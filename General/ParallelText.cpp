#include "General/ParallelText.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "General/ParallelFor.h"
#include "General/Threads.h"

#if DDA_THREADING
#include <condition_variable>
#include <mutex>
#endif

namespace {

#if DDA_THREADING
// Blocks in flight per worker, and at least in all: enough that the writer
// finds a long run of blocks ready while the others format the next ones.
const size_t blocksPerWorker = 4;
const size_t leastRing = 16;
// A worker that could format writes only runs of this many blocks at least
// (or the last blocks): a write of a few hundred kilobytes costs the system
// more per byte than one of a megabyte or more.
const size_t longRun = 8;
// The first size of a block's buffer (a block of the shape file is about
// 90 kB); a buffer grows when a block needs more and keeps its size.
const size_t firstBlockRoom = size_t(1) << 17;
#endif

bool OneAfterTheOther(TextBuffer& out, size_t count, size_t blockItems,
                      const std::function<void(size_t first, size_t n, TextBuffer& block)>& format)
{
    for (size_t first = 0; first < count; first += blockItems) {
        format(first, std::min(blockItems, count - first), out);
        if (!out.Spill()) return false;
    }
    return true;
}

} // namespace

bool ParallelText(TextBuffer& out, size_t count, size_t blockItems,
                  const std::function<void(size_t first, size_t n, TextBuffer& block)>& format, int threads)
{
    if (threads <= 0) threads = GetThreadCount();
    // More workers than CPUs only queue up behind the one that holds the
    // next block in line.
    threads = std::min(threads, AvailableCpuCount());
    blockItems = std::max<size_t>(blockItems, 1);
    const size_t blocks = (count + blockItems - 1) / blockItems;
    const int workers = ParallelWorkers(blocks, threads);
#if !DDA_THREADING
    (void)workers;
    return OneAfterTheOther(out, count, blockItems, format);
#else
    if (workers <= 1) return OneAfterTheOther(out, count, blockItems, format);
    // A ring of buffers: block b is formatted into slot b % ring once block
    // b - ring has gone out. Whichever worker finds the next block in line
    // ready writes it out, with every ready block after it, in one call,
    // while the others format on; a worker waits only for blocks that
    // another running worker holds, so the call ends even when fewer
    // threads than asked for run it. The buffers stay with the calling
    // thread from one call to the next: fresh ones would cost a page fault
    // for every 4 KiB of text.
    const size_t ring = std::min(blocks, std::max(leastRing, blocksPerWorker * static_cast<size_t>(workers)));
    thread_local std::vector<std::unique_ptr<TextBuffer>> kept;
    while (kept.size() < ring) kept.emplace_back(new TextBuffer(firstBlockRoom));
    std::vector<TextBuffer*> slots(ring);
    for (size_t i = 0; i < ring; ++i) slots[i] = kept[i].get();
    std::vector<char> ready(ring, 0);
    std::vector<const TextBuffer*> run(ring);

    std::mutex lock; // guards the counters and flags below
    std::condition_variable changed;
    size_t nextToFormat = 0, nextToWrite = 0;
    bool writing = false, failed = false;
    ParallelFor(static_cast<size_t>(workers), threads, [&](size_t, int) {
        std::unique_lock<std::mutex> hold(lock);
        while (nextToWrite < blocks && !failed) {
            const bool canFormat = nextToFormat < blocks && nextToFormat < nextToWrite + ring;
            size_t end = nextToWrite;
            if (!writing) {
                const size_t last = std::min(blocks, nextToWrite + ring);
                while (end < last && ready[end % ring]) ++end;
                if (end - nextToWrite < longRun && end < blocks && canFormat) end = nextToWrite;
            }
            if (end > nextToWrite) {
                size_t n = 0;
                for (size_t b = nextToWrite; b < end; ++b) run[n++] = slots[b % ring];
                writing = true;
                hold.unlock();
                const bool written = out.PutBlocks(run.data(), n);
                hold.lock();
                for (size_t b = nextToWrite; b < end; ++b) ready[b % ring] = 0;
                nextToWrite = end;
                writing = false;
                if (!written) failed = true;
                changed.notify_all();
            } else if (canFormat) {
                const size_t b = nextToFormat++;
                hold.unlock();
                TextBuffer& block = *slots[b % ring];
                block.Clear();
                const size_t first = b * blockItems;
                format(first, std::min(blockItems, count - first), block);
                hold.lock();
                // Nobody is woken: when the blocks in line are ready and
                // nobody writes, this worker writes them on its next turn.
                ready[b % ring] = 1;
            } else {
                changed.wait(hold);
            }
        }
    });
    return !failed;
#endif
}
