/*
 * Fills a dipole list in parallel with two passes over the same slabs. The first pass counts, the
 * counts become start offsets, and the second writes each slab straight into its own range of the
 * list. The ranges do not overlap, so the workers need no lock, but a slab must write exactly as
 * many dipoles as it counted.
 */
#include "shapegen/SlabScan.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "General/ParallelFor.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define DDA_LARGE_PAGES 1
#else
#define DDA_LARGE_PAGES 0
#endif

namespace {

const short int shortMax = 32767;
const short int shortMin = -32768;

} // namespace

void PreferLargePages(const void* p, size_t bytes)
{
#if DDA_LARGE_PAGES && defined(MADV_HUGEPAGE)
    // The start is rounded up and the end down, since madvise needs an aligned start and the
    // advice must stay inside the buffer: 0x1234 becomes 0x2000.
    const uintptr_t page = 4096;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
    if (to > from + (uintptr_t(2) << 20)) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

bool ScanSlabsCounted(size_t slabs, int threads, const std::function<size_t(size_t slab, int worker)>& count,
                      const std::function<void(size_t slab, int worker, DipoleIndexed* out, size_t n,
                                               Vect3<short int>& lo, Vect3<short int>& hi)>& write,
                      std::vector<DipoleIndexed>& target, Vect3<short int>& minn, Vect3<short int>& maxx,
                      const ProgressCallback& progress)
{
    const int workers = ParallelWorkers(slabs, threads);
    ProgressCallback first, second;
    if (progress) {
        first = [&](double f) { progress(0.5 * f); };
        second = [&](double f) { progress(0.5 + 0.5 * f); };
    }
    std::vector<size_t> slabAt(slabs + 1, 0);
    ParallelFor(
        slabs, workers, [&](size_t slab, int worker) { slabAt[slab + 1] = count(slab, worker); }, first);
    // With 10 dipoles already in target and counts 3, 0, 2, the entries become 10, 13, 13, 15;
    // slab s owns slabAt[s] up to, not including, slabAt[s + 1].
    slabAt[0] = target.size();
    for (size_t s = 0; s < slabs; ++s) slabAt[s + 1] += slabAt[s];
    try {
        target.resize(slabAt[slabs]); // the dipoles are left unset: the workers fill them
    } catch (const std::bad_alloc&) {
        return false;
    }
    PreferLargePages(target.data(), target.size() * sizeof(DipoleIndexed));
    // Each worker's box on cache lines of its own.
    struct alignas(64) Box {
        Vect3<short int> lo{shortMax, shortMax, shortMax}, hi{shortMin, shortMin, shortMin};
    };
    std::vector<Box> boxes(static_cast<size_t>(workers));
    DipoleIndexed* base = target.data();
    ParallelFor(
        slabs, workers,
        [&](size_t slab, int worker) {
            if (slabAt[slab + 1] == slabAt[slab]) return;
            Box& b = boxes[static_cast<size_t>(worker)];
            write(slab, worker, base + slabAt[slab], slabAt[slab + 1] - slabAt[slab], b.lo, b.hi);
        },
        second);
    // A worker that wrote nothing still has lo 32767 above hi -32768; merging such a box would
    // spoil minn and maxx.
    for (const Box& b : boxes)
        if (b.lo.data[0] <= b.hi.data[0]) {
            minn.Min(b.lo);
            maxx.Max(b.hi);
        }
    return true;
}
