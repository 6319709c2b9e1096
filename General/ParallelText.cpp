#include "General/ParallelText.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "General/ParallelFor.h"
#include "General/Threads.h"

bool ParallelText(TextBuffer& out, size_t count, size_t blockItems,
                  const std::function<void(size_t first, size_t n, TextBuffer& block)>& format, int threads)
{
    if (threads <= 0) threads = GetThreadCount();
    blockItems = std::max<size_t>(blockItems, 1);
    const size_t blocks = (count + blockItems - 1) / blockItems;
    const int workers = ParallelWorkers(blocks, threads);
    if (workers <= 1) {
        for (size_t first = 0; first < count; first += blockItems) {
            format(first, std::min(blockItems, count - first), out);
            if (!out.Spill()) return false;
        }
        return true;
    }
    // Two sets of buffers: while the blocks of one round are formatted, the
    // round before is written out by one of the workers (the first item of
    // each round, so it starts at once).
    // The buffers stay with the calling thread from one call to the next:
    // fresh ones would cost a page fault for every 4 KiB of text.
    const size_t round = 2 * static_cast<size_t>(workers);
    thread_local std::vector<std::unique_ptr<TextBuffer>> kept[2];
    std::vector<std::unique_ptr<TextBuffer>>* buffers = kept;
    for (int k = 0; k < 2; ++k) {
        std::vector<std::unique_ptr<TextBuffer>>& set = buffers[k];
        while (set.size() < std::min(round, blocks)) set.emplace_back(new TextBuffer(size_t(1) << 17));
    }
    std::atomic<bool> ok(true);
    size_t pending = 0; // blocks of the previous round waiting in its set
    auto write = [&](const std::vector<std::unique_ptr<TextBuffer>>& set, size_t n) {
        for (size_t i = 0; i < n && ok; ++i)
            if (!out.PutBlock(set[i]->Data(), set[i]->Size())) ok = false;
    };
    for (size_t start = 0, r = 0; start < blocks && ok; start += round, ++r) {
        const size_t n = std::min(round, blocks - start);
        std::vector<std::unique_ptr<TextBuffer>>& set = buffers[r % 2];
        const std::vector<std::unique_ptr<TextBuffer>>& previous = buffers[(r + 1) % 2];
        const size_t extra = pending > 0 ? 1 : 0;
        ParallelFor(n + extra, threads, [&](size_t item, int) {
            if (item < extra) return write(previous, pending);
            const size_t i = item - extra;
            TextBuffer& b = *set[i];
            b.Clear();
            const size_t first = (start + i) * blockItems;
            format(first, std::min(blockItems, count - first), b);
        });
        pending = n;
    }
    if (ok && pending > 0) write(buffers[((blocks + round - 1) / round + 1) % 2], pending);
    return ok;
}
