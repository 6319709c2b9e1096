// The lattice scan of a parsed string: one loop over the points of a region,
// the sinks it feeds and the threaded scan of a whole region.
#include <algorithm>
#include <new>
#include <utility>

#include "General/ParallelFor.h"
#include "General/Threads.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"
#include "shapegen/SlabScan.h"

LatticeBounds ConstructTarget::ScanBox() const
{
    // The limits' lattice points: from trunc(minn) to maxx on every axis.
    LatticeBounds limits = LatticeBounds::Box(Vect3<int>(0, 0, 0), Vect3<int>(0, 0, 0));
    for (size_t k = 0; k < 3; ++k) {
        limits.lo[k] = static_cast<int>(std::trunc(minnLimits[k]));
        limits.hi[k] = static_cast<int>(std::floor(maxxLimits[k]));
    }
    return limits.Intersect(currentConstructor->ScanBounds());
}

namespace {

// Appends to a vector and widens a box by each row's first and last dipole.
struct VectorSink {
    std::vector<DipoleIndexed>& found;
    Vect3<short int>& lo;
    Vect3<short int>& hi;
    size_t rowStart = 0;

    void StartRow() { rowStart = found.size(); }
    void Add(const Vect3<short int>& p, const SampleValue& v) { found.emplace_back(p, v.angleIndex, v.material); }
    void AddRun(Vect3<short int> p, const SampleValue& v, int z0, int z1)
    {
        for (int z = z0; z <= z1; ++z) {
            p.data[2] = static_cast<short int>(z);
            Add(p, v);
        }
    }
    void EndRow()
    {
        if (found.size() == rowStart) return;
        lo.Min(found[rowStart].GetPoint());
        hi.Max(found[rowStart].GetPoint());
        lo.Min(found.back().GetPoint());
        hi.Max(found.back().GetPoint());
    }
};

// Counts what the scan finds and keeps it as runs of equal value along a
// row: a run takes the room of one dipole, and the scan's runs and
// neighbouring points of equal value make few of them.
struct RecordSink {
    struct Run {
        short int y, z0, z1, index;
        Vect3<unsigned char> material;
    };
    std::vector<Run>& runs;
    size_t n = 0;

    void StartRow() {}
    // A point that continues the last run with the same value joins it.
    void Add(const Vect3<short int>& p, const SampleValue& v)
    {
        if (!runs.empty()) {
            Run& r = runs.back();
            if (r.y == p.data[1] && r.z1 + 1 == p.data[2] && r.index == v.angleIndex && r.material == v.material) {
                ++r.z1;
                ++n;
                return;
            }
        }
        AddRun(p, v, p.data[2], p.data[2]);
    }
    void AddRun(const Vect3<short int>& p, const SampleValue& v, int z0, int z1)
    {
        n += static_cast<size_t>(z1 - z0 + 1);
        runs.push_back(
            Run{p.data[1], static_cast<short int>(z0), static_cast<short int>(z1), v.angleIndex, v.material});
    }
    void EndRow() {}
};

// Fills the dipoles [out, end) that a count made room for, widening a box
// by each row's first and last dipole.
struct PlaceSink {
    DipoleIndexed* out;
    DipoleIndexed* end;
    Vect3<short int>& lo;
    Vect3<short int>& hi;
    DipoleIndexed* rowStart = nullptr;

    void StartRow() { rowStart = out; }
    void Add(const Vect3<short int>& p, const SampleValue& v)
    {
        if (out != end) new (out++) DipoleIndexed(p, v.angleIndex, v.material);
    }
    void AddRun(Vect3<short int> p, const SampleValue& v, int z0, int z1)
    {
        for (int z = z0; z <= z1 && out != end; ++z) {
            p.data[2] = static_cast<short int>(z);
            new (out++) DipoleIndexed(p, v.angleIndex, v.material);
        }
    }
    void EndRow()
    {
        if (out == rowStart) return;
        lo.Min(rowStart->GetPoint());
        hi.Max(rowStart->GetPoint());
        lo.Min(out[-1].GetPoint());
        hi.Max(out[-1].GetPoint());
    }
    // A run kept by RecordSink, in row x.
    void Replay(short int x, const RecordSink::Run& r)
    {
        StartRow();
        AddRun(Vect3<short int>(x, r.y, r.z0), SampleValue{r.material, r.index}, r.z0, r.z1);
        EndRow();
    }
};

// The one scan loop: every lattice point of the region in dipole order
// (x, then y, then z), only within each row's span.
template <class Sink>
void ScanPoints(const Program& program, const LatticeBounds& region, Program::Scratch& scratch, Sink& sink)
{
    if (program.Empty() || !region.bounded || region.IsEmpty()) return;
    Vect3<short int> p;
    SampleValue v;
    for (int x = region.lo[0]; x <= region.hi[0]; ++x) {
        p.data[0] = static_cast<short int>(x);
        if (!program.StartPlane(x, scratch)) continue;
        for (int y = region.lo[1]; y <= region.hi[1]; ++y) {
            int z0 = region.lo[2], z1 = region.hi[2];
            if (!program.RowSpan(x, y, z0, z1, scratch)) continue;
            p.data[1] = static_cast<short int>(y);
            sink.StartRow();
            if (!program.RowByRuns(scratch)) {
                for (int z = z0; z <= z1; ++z) {
                    p.data[2] = static_cast<short int>(z);
                    if (program.EvaluateOnRow(p, v, scratch)) sink.Add(p, v);
                }
            } else {
                program.RowRuns(x, y, z0, z1, scratch);
                for (const Program::Run& r : scratch.runs) {
                    p.data[2] = static_cast<short int>(r.z0);
                    sink.AddRun(p, r.value, r.z0, r.z1);
                }
            }
            sink.EndRow();
        }
    }
}

double PointCount(const LatticeBounds& b)
{
    if (!b.bounded || b.IsEmpty()) return 0.0;
    double points = 1;
    for (size_t k = 0; k < 3; ++k) points *= b.hi[k] - b.lo[k] + 1.0;
    return points;
}

} // namespace

void ConstructTarget::ScanSlab(int x0, int x1, std::vector<DipoleIndexed>& found, Vect3<short int>& lo,
                               Vect3<short int>& hi) const
{
    const Program& program = currentConstructor->GetProgram();
    LatticeBounds region = ScanBox();
    if (program.Empty() || region.IsEmpty()) return;
    region.lo[0] = std::max(x0, region.lo[0]);
    region.hi[0] = static_cast<int>(std::min<long long>(x1 - 1LL, region.hi[0]));
    Program::Scratch scratch;
    program.MakeScratch(scratch);
    VectorSink sink{found, lo, hi};
    ScanPoints(program, region, scratch, sink);
}

bool ConstructTarget::ScanRegion(const LatticeBounds& region)
{
    const Program& program = currentConstructor->GetProgram();
    if (program.Empty() || region.IsEmpty()) {
        if (buildProgress) buildProgress(1.0);
        return true;
    }
    // One slab per x-plane: the planes follow each other in dipole order.
    const size_t planes = static_cast<size_t>(region.hi[0] - region.lo[0] + 1);
    const double points = PointCount(region);
    const int threads = GetThreadCount();
    const int workers = ParallelWorkers(planes, threads);
    // Each worker's scratch on cache lines of its own.
    struct alignas(64) WorkerScratch {
        Program::Scratch s;
        bool made = false;
    };
    std::vector<WorkerScratch> scratch(static_cast<size_t>(workers));
    auto plane = [&](size_t i) {
        LatticeBounds slab = region;
        slab.lo[0] = slab.hi[0] = region.lo[0] + static_cast<int>(i);
        return slab;
    };
    if (workers == 1) {
        // On one thread the dipoles go straight into the target, in dipole
        // order; room for every point of the region is reserved (pages that
        // stay unused cost no memory) up to a limit, and what is left over
        // is released.
        // A target that outgrows the memory is refused as the threaded
        // path refuses it.
        try {
            target.reserve(target.size() + static_cast<size_t>(std::min(points, 16777216.0)));
            PreferLargePages(target.data(), target.capacity() * sizeof(DipoleIndexed));
            program.MakeScratch(scratch[0].s);
            VectorSink sink{target, minnJ, maxxJ};
            ParallelFor(
                planes, 1, [&](size_t i, int) { ScanPoints(program, plane(i), scratch[0].s, sink); }, buildProgress);
        } catch (const std::bad_alloc&) {
            std::vector<DipoleIndexed>().swap(target);
            return false;
        }
        if (target.capacity() / 2 > target.size()) target.shrink_to_fit();
        return true;
    }
    auto scratchOf = [&](int worker) -> Program::Scratch& {
        WorkerScratch& mine = scratch[static_cast<size_t>(worker)];
        if (!mine.made) { // each worker makes its own scratch, on its own thread
            program.MakeScratch(mine.s);
            mine.made = true;
        }
        return mine.s;
    };
    // Each slab is scanned once into runs of equal value, then, when the
    // target has room for every slab, its runs are written straight into
    // the target: nothing but the runs is held beside it (a run takes the
    // room of one dipole, and solid figures have about one per row), and
    // each thread touches the pages it fills.
    try {
        std::vector<std::vector<RecordSink::Run>> runs(planes);
        return ScanSlabsCounted(
            planes, threads,
            [&](size_t i, int worker) {
                // Gathered apart and moved in once: neighbouring slabs' vectors
                // share cache lines.
                std::vector<RecordSink::Run> mine;
                RecordSink sink{mine};
                ScanPoints(program, plane(i), scratchOf(worker), sink);
                runs[i] = std::move(mine);
                return sink.n;
            },
            [&](size_t i, int, DipoleIndexed* out, size_t n, Vect3<short int>& lo, Vect3<short int>& hi) {
                PlaceSink sink{out, out + n, lo, hi};
                const short int x = static_cast<short int>(region.lo[0] + static_cast<int>(i));
                for (const RecordSink::Run& r : runs[i]) sink.Replay(x, r);
                std::vector<RecordSink::Run>().swap(runs[i]);
            },
            target, minnJ, maxxJ, buildProgress);
    } catch (const std::bad_alloc&) { // in a worker's runs
        return false;
    }
}
