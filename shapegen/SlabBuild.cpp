// Slab builds: the part of the target in a slab of the lattice, and the
// facts of all slabs that complete it.
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "General/Messages.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"

bool ConstructTarget::BuildSlab(Axis axis, int lo, int hi)
{
    if (!ReadyToBuild()) return false;
    if (!currentConstructor->GetGranules().empty()) {
        MessageOf(
            MessageError,
            "ConstructTarget::BuildSlab. Granules are placed in the whole target: it cannot be built in slabs.\n");
        return false;
    }
    Message("ConstructTarget::BuildSlab. Started.\n");
    target.clear();
    minnJ.Set(0, 0, 0);
    maxxJ.Set(0, 0, 0);
    const size_t k = static_cast<size_t>(axis) % 3;
    // Every coordinate lies within +-32767: wider cuts hold the same planes.
    const int from = std::max(lo, -40000), to = std::min(hi, 40000);
    std::vector<DipoleIndexed> slab;
    bool built = false;
    try {
        built = SlabOf(currentConstructor->GetClonings(), k, from, to + 1, slab);
    } catch (const std::bad_alloc&) {
        built = false;
    }
    outOfMemory = !built;
    if (!built) {
        Message("ConstructTarget::BuildSlab. Cannot allocate the dipoles.\n");
        return false;
    }
    target.swap(slab);
    // The slab's box is that of its dipoles and the origin.
    for (const DipoleIndexed& d : target) {
        minnJ.Min(d.GetPoint());
        maxxJ.Max(d.GetPoint());
    }
    Message("ConstructTarget::BuildSlab. Slab consist of %d dipoles.\n", static_cast<int>(target.size()));
    return true;
}

ConstructTarget::SlabFacts ConstructTarget::GetSlabFacts() const
{
    SlabFacts f;
    f.minnJ = minnJ;
    f.maxxJ = maxxJ;
    f.dipoles = target.size();
    return f;
}

ConstructTarget::SlabFacts ConstructTarget::JoinSlabFacts(const SlabFacts& a, const SlabFacts& b)
{
    SlabFacts f = a;
    f.minnJ.Min(b.minnJ);
    f.maxxJ.Max(b.maxxJ);
    f.dipoles = a.dipoles + b.dipoles;
    return f;
}

void ConstructTarget::CompleteSlab(const SlabFacts& whole)
{
    minnJ = whole.minnJ;
    maxxJ = whole.maxxJ;
    PostBuild();
}

bool ConstructTarget::SlabOf(size_t groups, size_t k, int x0, int x1, std::vector<DipoleIndexed>& out)
{
    out.clear();
    if (x0 >= x1) return true;
    if (groups == 0) {
        // The scan itself, on the threads as Build scans, into out; the
        // target and its box stay as they are.
        LatticeBounds region = ScanBox();
        if (region.IsEmpty()) return true;
        region.lo[k] = std::max(region.lo[k], x0);
        region.hi[k] = std::min(region.hi[k], x1 - 1);
        if (region.lo[k] > region.hi[k]) return true;
        const Vect3<short int> keptMinn = minnJ, keptMaxx = maxxJ;
        std::swap(target, out);
        const bool whole = ScanRegion(region);
        std::swap(target, out);
        minnJ = keptMinn;
        maxxJ = keptMaxx;
        return whole;
    }
    // This clone group copies the target before it, whose planes from
    // where its copies reach the slab are built once; the slab then holds
    // that target's own dipoles there and the copies that land in it,
    // merged in the order whole targets merge them.
    const size_t group = groups - 1;
    Vect3<int> v;
    int last = 0;
    bool forward = true;
    if (!CloneGroup(group, v, last, forward)) return SlabOf(group, k, x0, x1, out);
    const long long reach = static_cast<long long>(v.data[k]) * last;
    const int first = static_cast<int>(std::trunc(minnLimits[k])),
              end = static_cast<int>(std::floor(maxxLimits[k])) + 1;
    const int from = static_cast<int>(std::max<long long>(first, x0 - std::max(0LL, reach)));
    const int to = static_cast<int>(std::min<long long>(end, x1 - std::min(0LL, reach)));
    std::vector<DipoleIndexed> before, next, picked;
    if (!SlabOf(group, k, std::min(from, x0), std::max(to, x1), before)) return false;
    // The dipoles of before whose coordinate k lies in [a, b), in dipole
    // order: a run of it along x (the outer key), picked out along y or z.
    const DipoleIndexed *begin = nullptr, *stop = nullptr;
    auto run = [&](long long a, long long b) {
        const DipoleIndexed* const all = before.data();
        const DipoleIndexed* const allEnd = all + before.size();
        if (k == 0) {
            const auto below = [](const DipoleIndexed& d, long long x) { return d.data[0] < x; };
            begin = std::lower_bound(all, allEnd, a, below);
            stop = std::lower_bound(begin, allEnd, b, below);
            return;
        }
        picked.clear();
        for (const DipoleIndexed* p = all; p != allEnd; ++p)
            if (p->data[k] >= a && p->data[k] < b) picked.push_back(*p);
        begin = picked.data();
        stop = begin + picked.size();
    };
    run(x0, x1);
    out.assign(begin, stop);
    Vect3<short int> lo(0, 0, 0), hi(0, 0, 0);
    for (int s = 0; s < last; ++s) {
        const int j = forward ? s + 1 : last - s;
        const long long d = static_cast<long long>(v.data[k]) * j;
        run(x0 - d, x1 - d);
        MergeCopies(begin, stop, Vect3<int>(v.data[0] * j, v.data[1] * j, v.data[2] * j), out, next, lo, hi);
    }
    return true;
}
