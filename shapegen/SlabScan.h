#ifndef SHAPEGEN_SLABSCAN_H
#define SHAPEGEN_SLABSCAN_H

#include <cstddef>
#include <functional>
#include <new>
#include <vector>

#include "General/Progress.h"
#include "General/Vect3.h"
#include "shapegen/Dipole.h"

// What one worker of the scan found, in the order found, with the box of
// its points. The dipoles are kept in fixed blocks that only this worker
// writes (so each thread touches its own pages and nothing is ever moved
// while the scan runs); they are released as soon as they are copied out.
// Each stream has cache lines of its own: its counters change at every
// dipole.
class alignas(64) DipoleStream {
public:
    // blockDipoles: the dipoles of one block (at least 1).
    explicit DipoleStream(size_t blockDipoles);
    ~DipoleStream();
    DipoleStream(const DipoleStream&) = delete;
    DipoleStream& operator=(const DipoleStream&) = delete;

    void Append(const Vect3<short int>& p, short int index, const Vect3<unsigned char>& m)
    {
        if (fill == blockDipoles && !NewBlock()) return;
        new (blocks.back() + fill) DipoleIndexed(p, index, m);
        ++fill;
        ++count;
        minn.Min(p);
        maxx.Max(p);
    }
    // The dipoles appended so far.
    size_t Size() const { return count; }
    // False when a block could not be allocated; the dipoles that did not
    // fit are lost.
    bool IsWhole() const { return whole; }
    // Box of the points appended (empty: minn above maxx).
    const Vect3<short int>& Minn() const { return minn; }
    const Vect3<short int>& Maxx() const { return maxx; }

    // Copies the next n dipoles (those after the ones moved out before) to
    // out and releases each block that is then wholly copied.
    void MoveOut(size_t n, DipoleIndexed* out);

private:
    bool NewBlock();

    size_t blockDipoles;
    std::vector<DipoleIndexed*> blocks;
    size_t fill;   // dipoles in the last block
    size_t count;  // dipoles appended
    size_t readAt; // next dipole to move out: block readAt / blockDipoles
    bool whole;
    Vect3<short int> minn, maxx;
};

// Asks the system to back [p, p + bytes) with large pages where it can
// (Linux: transparent huge pages on request), so that filling a large target
// costs a few hundred page faults instead of one per 4 KiB. Only for memory
// that is filled from start to end: a large page counts whole as soon as
// one byte of it is written.
void PreferLargePages(const void* p, size_t bytes);

// Scans `slabs` consecutive parts of a lattice region on up to `threads`
// threads: scan(slab, worker, out) appends the dipoles of the slab, in
// dipole order, to the worker's stream (worker lies in [0, workers), for
// per-worker scratch). When every slab of the region is done, the dipoles
// are appended to `target` in slab order, each worker copying its own
// slabs. Afterwards minn and maxx are widened by the box of the dipoles.
// `expected` is a bound on the dipoles (the points of the region, or 0 when
// unknown), from which the block size is chosen so that what the blocks add
// on top of the target stays small. progress gets the fraction of slabs
// scanned. False when memory ran out (target then holds what it held
// before).
bool ScanSlabs(size_t slabs, size_t expected, int threads,
               const std::function<void(size_t slab, int worker, DipoleStream& out)>& scan,
               std::vector<DipoleIndexed>& target, Vect3<short int>& minn, Vect3<short int>& maxx,
               const ProgressCallback& progress = nullptr);

// The same for scans that cost little next to writing their dipoles (rows
// found by runs): count(slab, worker) gives the number of dipoles of a slab;
// once the target has room for all of them, write(slab, worker, out, n, lo,
// hi) puts those n dipoles at out, in dipole order, widening lo and hi by
// them. Nothing is held beyond the target, and each worker touches the
// target's pages it fills. progress gets the fraction of both passes.
bool ScanSlabsCounted(size_t slabs, int threads, const std::function<size_t(size_t slab, int worker)>& count,
                      const std::function<void(size_t slab, int worker, DipoleIndexed* out, size_t n,
                                               Vect3<short int>& lo, Vect3<short int>& hi)>& write,
                      std::vector<DipoleIndexed>& target, Vect3<short int>& minn, Vect3<short int>& maxx,
                      const ProgressCallback& progress = nullptr);

#endif
