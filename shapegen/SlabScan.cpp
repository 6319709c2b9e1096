#include "shapegen/SlabScan.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "General/ParallelFor.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define DDA_BLOCKS_MAPPED 1
#else
#define DDA_BLOCKS_MAPPED 0
#endif

namespace {

// Blocks are mapped on their own, so that releasing one returns its pages
// at once (a heap would keep them), and the pages of a block are touched
// only as it fills.
void* AllocateBlock(size_t bytes)
{
#if DDA_BLOCKS_MAPPED
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
#else
    return std::malloc(bytes);
#endif
}

void ReleaseBlock(void* p, size_t bytes)
{
    if (p == nullptr) return;
#if DDA_BLOCKS_MAPPED
    munmap(p, bytes);
#else
    (void)bytes;
    std::free(p);
#endif
}

const short int shortMax = 32767;
const short int shortMin = -32768;

} // namespace

void PreferLargePages(const void* p, size_t bytes)
{
#if DDA_BLOCKS_MAPPED && defined(MADV_HUGEPAGE)
    const uintptr_t page = 4096;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
    if (to > from + (uintptr_t(2) << 20)) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

DipoleStream::DipoleStream(size_t blockSize)
    : blockDipoles(std::max<size_t>(blockSize, 1)), fill(blockDipoles), count(0), readAt(0), whole(true),
      minn(shortMax, shortMax, shortMax), maxx(shortMin, shortMin, shortMin)
{
}

DipoleStream::~DipoleStream()
{
    for (DipoleIndexed* b : blocks) ReleaseBlock(b, blockDipoles * sizeof(DipoleIndexed));
}

bool DipoleStream::NewBlock()
{
    static_assert(std::is_trivially_copyable<DipoleIndexed>::value, "blocks are copied as bytes");
    static_assert(std::is_trivially_destructible<DipoleIndexed>::value, "blocks are released unvisited");
    // After a failure the stream takes nothing more.
    void* p = whole ? AllocateBlock(blockDipoles * sizeof(DipoleIndexed)) : nullptr;
    if (p == nullptr) {
        whole = false;
        return false;
    }
    blocks.push_back(static_cast<DipoleIndexed*>(p));
    fill = 0;
    return true;
}

void DipoleStream::MoveOut(size_t n, DipoleIndexed* out)
{
    while (n > 0) {
        const size_t b = readAt / blockDipoles;
        const size_t at = readAt % blockDipoles;
        const size_t take = std::min(n, blockDipoles - at);
        std::copy(blocks[b] + at, blocks[b] + at + take, out);
        out += take;
        n -= take;
        readAt += take;
        if (readAt % blockDipoles == 0 || readAt == count) {
            ReleaseBlock(blocks[b], blockDipoles * sizeof(DipoleIndexed));
            blocks[b] = nullptr;
        }
    }
}

bool ScanSlabs(size_t slabs, size_t expected, int threads,
               const std::function<void(size_t slab, int worker, DipoleStream& out)>& scan,
               std::vector<DipoleIndexed>& target, Vect3<short int>& minn, Vect3<short int>& maxx,
               const ProgressCallback& progress)
{
    const int workers = ParallelWorkers(slabs, threads);
    // About 64 blocks per worker for a region full of dipoles: the blocks
    // being copied out while the target fills cost at most one block per
    // worker on top of the target.
    const size_t perWorker = expected / static_cast<size_t>(workers) / 64;
    const size_t blockDipoles = std::min<size_t>(std::max<size_t>(perWorker, 2048), 65536);

    std::vector<std::unique_ptr<DipoleStream>> streams;
    streams.reserve(static_cast<size_t>(workers));
    for (int w = 0; w < workers; ++w) streams.push_back(std::make_unique<DipoleStream>(blockDipoles));
    // Which worker scanned each slab and how many dipoles it found.
    std::vector<int> slabWorker(slabs, 0);
    std::vector<size_t> slabCount(slabs, 0);
    ParallelFor(
        slabs, workers,
        [&](size_t slab, int worker) {
            DipoleStream& out = *streams[static_cast<size_t>(worker)];
            const size_t before = out.Size();
            scan(slab, worker, out);
            slabWorker[slab] = worker;
            slabCount[slab] = out.Size() - before;
        },
        progress);

    bool whole = true;
    for (const auto& s : streams) whole = whole && s->IsWhole();
    if (!whole) return false;

    // Each slab's place in the target, then each worker copies its slabs
    // (a worker's slabs follow each other in its stream in slab order).
    const size_t first = target.size();
    std::vector<size_t> slabAt(slabs, 0);
    size_t total = first;
    for (size_t s = 0; s < slabs; ++s) {
        slabAt[s] = total;
        total += slabCount[s];
    }
    try {
        target.resize(total); // the dipoles are left unset: the workers fill them
    } catch (const std::bad_alloc&) {
        return false;
    }
    DipoleIndexed* base = target.data();
    ParallelFor(streams.size(), workers, [&](size_t w, int) {
        for (size_t s = 0; s < slabs; ++s)
            if (slabWorker[s] == static_cast<int>(w) && slabCount[s] > 0)
                streams[w]->MoveOut(slabCount[s], base + slabAt[s]);
    });
    for (const auto& s : streams)
        if (s->Size() > 0) {
            minn.Min(s->Minn());
            maxx.Max(s->Maxx());
        }
    return true;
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
    for (const Box& b : boxes)
        if (b.lo.data[0] <= b.hi.data[0]) {
            minn.Min(b.lo);
            maxx.Max(b.hi);
        }
    return true;
}
