#ifndef SHAPEGEN_SLABSCAN_H
#define SHAPEGEN_SLABSCAN_H

#include <cstddef>
#include <functional>
#include <vector>

#include "General/Progress.h"
#include "General/Vect3.h"
#include "shapegen/Dipole.h"

// Asks the system to back [p, p + bytes) with large pages where it can
// (Linux: transparent huge pages on request), so that filling a large target
// costs a few hundred page faults instead of one per 4 KiB. Only for memory
// that is filled from start to end: a large page counts whole as soon as
// one byte of it is written.
void PreferLargePages(const void* p, size_t bytes);

// Scans `slabs` consecutive parts of a lattice region on up to `threads`
// threads and appends them to target in slab order: count(slab, worker)
// gives the number of dipoles of a slab (worker lies in [0, workers), for
// per-worker scratch); once the target has room for all of them, write(slab,
// worker, out, n, lo, hi) puts those n dipoles at out, in dipole order,
// widening lo and hi by them. Nothing is held beyond the target, and each
// worker touches the target's pages it fills. progress gets the fraction
// of both passes. False when memory ran out.
bool ScanSlabsCounted(size_t slabs, int threads, const std::function<size_t(size_t slab, int worker)>& count,
                      const std::function<void(size_t slab, int worker, DipoleIndexed* out, size_t n,
                                               Vect3<short int>& lo, Vect3<short int>& hi)>& write,
                      std::vector<DipoleIndexed>& target, Vect3<short int>& minn, Vect3<short int>& maxx,
                      const ProgressCallback& progress = nullptr);

#endif
