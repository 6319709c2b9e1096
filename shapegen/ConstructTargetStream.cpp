// The shape file of a target written slab by slab, without the whole target
// in memory.
#include <algorithm>
#include <cmath>
#include <vector>

#include "General/Messages.h"
#include "General/OutputFile.h"
#include "shapegen/ConstructTarget.h"

namespace {

// Lattice points of one slab when the caller names none: some tens of
// megabytes of dipoles at the most.
const size_t defaultSlabPoints = size_t(1) << 22;

} // namespace

bool ConstructTarget::SlabOf(size_t groups, int x0, int x1, std::vector<DipoleIndexed>& out)
{
    out.clear();
    if (x0 >= x1) return true;
    if (groups == 0) {
        // The scan itself, on the threads as Build scans, into out; the
        // target, its box and the progress report stay as they are.
        LatticeBounds region = ScanBox();
        if (region.IsEmpty()) return true;
        region.lo[0] = std::max(region.lo[0], x0);
        region.hi[0] = std::min(region.hi[0], x1 - 1);
        if (region.lo[0] > region.hi[0]) return true;
        const Vect3<short int> keptMinn = minnJ, keptMaxx = maxxJ;
        ProgressCallback keptProgress;
        std::swap(keptProgress, buildProgress);
        std::swap(target, out);
        const bool whole = ScanRegion(region);
        std::swap(target, out);
        std::swap(keptProgress, buildProgress);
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
    if (!CloneGroup(group, v, last, forward)) return SlabOf(group, x0, x1, out);
    const long long reach = static_cast<long long>(v.data[0]) * last;
    const int first = static_cast<int>(std::trunc(minnLimits[0])),
              end = static_cast<int>(std::floor(maxxLimits[0])) + 1;
    const int from = static_cast<int>(std::max<long long>(first, x0 - std::max(0LL, reach)));
    const int to = static_cast<int>(std::min<long long>(end, x1 - std::min(0LL, reach)));
    std::vector<DipoleIndexed> before, next;
    if (!SlabOf(group, std::min(from, x0), std::max(to, x1), before)) return false;
    // The dipoles of before whose x lies in [a, b), a run of it.
    auto run = [&](long long a, long long b, const DipoleIndexed*& begin, const DipoleIndexed*& stop) {
        const auto below = [](const DipoleIndexed& d, long long x) { return d.data[0] < x; };
        const DipoleIndexed* const all = before.data();
        const DipoleIndexed* const allEnd = all + before.size();
        begin = std::lower_bound(all, allEnd, a, below);
        stop = std::lower_bound(begin, allEnd, b, below);
    };
    const DipoleIndexed *begin = nullptr, *stop = nullptr;
    run(x0, x1, begin, stop);
    out.assign(begin, stop);
    Vect3<short int> lo(0, 0, 0), hi(0, 0, 0);
    for (int s = 0; s < last; ++s) {
        const int j = forward ? s + 1 : last - s;
        const long long dx = static_cast<long long>(v.data[0]) * j;
        run(x0 - dx, x1 - dx, begin, stop);
        MergeCopies(begin, stop, Vect3<int>(v.data[0] * j, v.data[1] * j, v.data[2] * j), out, next, lo, hi);
    }
    return true;
}

bool ConstructTarget::SaveStreamed(const char* fileName, size_t slabDipoles)
{
    const char* name = fileName != nullptr ? fileName : "";
    if (currentConstructor == nullptr || currentConstructor->GetString() == nullptr || status != ConstructorNoError) {
        status = ConstructorIsInvalid;
        Message("ConstructTarget::SaveStreamed. Invalid constructor or status.\n");
        return false;
    }
    OutputFile out;
    if (!out.Open(name)) {
        Message("ConstructTarget::SaveStreamed. Cannot open file %s: %s.\n", name, out.Reason().c_str());
        return false;
    }
    // Every dipole, clone copies included, lies on a lattice point of the
    // limits; slabs of whole x planes of them.
    int lo[3], hi[3];
    for (size_t k = 0; k < 3; ++k) {
        lo[k] = static_cast<int>(std::trunc(minnLimits[k]));
        hi[k] = static_cast<int>(std::floor(maxxLimits[k]));
    }
    const double plane = std::max(1.0, (hi[1] - lo[1] + 1.0) * (hi[2] - lo[2] + 1.0));
    const double points = static_cast<double>(slabDipoles > 0 ? slabDipoles : defaultSlabPoints);
    const int width = static_cast<int>(std::max(1.0, std::min(std::floor(points / plane), 65536.0)));
    const size_t groups = currentConstructor->GetClonings();

    std::vector<DipoleIndexed> slab;
    size_t count = 0;
    bool scanned = true;
    if (!ScanBox().IsEmpty())
        for (int x = lo[0]; scanned && x <= hi[0]; x += width) {
            scanned = SlabOf(groups, x, std::min(x + width, hi[0] + 1), slab);
            count += slab.size();
        }
    WriteShapeHeader(out, count);
    size_t written = 0;
    bool whole = true;
    if (count > 0)
        for (int x = lo[0]; scanned && whole && x <= hi[0]; x += width) {
            scanned = SlabOf(groups, x, std::min(x + width, hi[0] + 1), slab);
            whole = WriteShapeLines(out, written, slab.data(), slab.size());
            written += slab.size();
        }
    std::vector<DipoleIndexed>().swap(slab);
    if (!scanned) {
        Message("ConstructTarget::SaveStreamed. Out of memory for a slab of %d x planes.\n", width);
        out.Abandon();
        return false;
    }
    if (whole && written != count) {
        Message("ConstructTarget::SaveStreamed. The second pass found %zu dipoles, the first %zu.\n", written, count);
        out.Abandon();
        return false;
    }
    if (!whole || !out.Close()) {
        Message("ConstructTarget::SaveStreamed. Cannot write file %s: %s.\n", name, out.Reason().c_str());
        return false;
    }
    return true;
}
