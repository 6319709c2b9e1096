#include "shapegen/ConstructTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>
#include <utility>

#include "General/ArrayF.h"
#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/ParallelFor.h"
#include "General/TextInput.h"
#include "General/Threads.h"
#include "shapegen/SlabScan.h"
#include "vtrwriter/Vtr.h"

namespace {

// Largest lattice coordinate magnitude and extent a target can hold: the
// points, the shift to the 1-based box and its offset are 16-bit values.
const double maxCoordinate = 32767.0;
const double maxExtent = 32767.0;
// nat is 32-bit, and the relative linear addresses of the cells are int.
const double maxCells = 2147483647.0;

// Why a target built within the limits does not fit the target's fields
// (a sentence without a line end); empty when it fits.
std::string LimitsMisfit(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    static const char axis[3] = {'x', 'y', 'z'};
    char why[256];
    double cells = 1.0;
    for (size_t k = 0; k < 3; ++k) {
        if (!std::isfinite(minn.data[k]) || !std::isfinite(maxx.data[k])) {
            std::snprintf(why, sizeof why, "a limit along %c is not a finite number", axis[k]);
            return why;
        }
        // The scan runs from trunc(minn) to floor(maxx); the box holds the origin.
        const double lo = std::min(0.0, std::trunc(minn.data[k]));
        const double hi = std::max(0.0, std::floor(maxx.data[k]));
        if (lo < -maxCoordinate || hi > maxCoordinate) {
            std::snprintf(why, sizeof why, "the %c coordinates %.0f to %.0f leave -32767..32767", axis[k], lo, hi);
            return why;
        }
        const double extent = hi - lo + 1.0;
        if (extent > maxExtent) {
            std::snprintf(why, sizeof why, "the box is %.0f points along %c, more than 32767", extent, axis[k]);
            return why;
        }
        // Rounded up to a transform-friendly extent the box grows at its
        // upper end; with extent <= 32767 it stays within 32768 = 2^15, so
        // its upper corner (the box holds the origin) stays a 16-bit value.
        cells *= GetNearestFactor(static_cast<int>(extent));
    }
    if (cells <= maxCells) return std::string();
    std::snprintf(why, sizeof why, "the box needs %.0f cells once each extent is rounded up to a transform size",
                  cells);
    return why;
}

// Whether a target built within the limits fits the target's fields.
bool LimitsFitTarget(const Vect3<double>& minn, const Vect3<double>& maxx) { return LimitsMisfit(minn, maxx).empty(); }

// Whether v points forward in dipole order (its first non-zero component is
// positive).
bool IsPositive(const Vect3<int>& v)
{
    for (size_t k = 0; k < 3; ++k)
        if (v.data[k] != 0) return v.data[k] > 0;
    return false;
}

} // namespace

bool ConstructTarget::FromString(const std::string& s)
{
    receipt = s;
    return FromString(s.c_str());
}

bool ConstructTarget::FromString(const char* s)
{
    currentConstructor = std::make_unique<Constructor>(s, minnLimits, maxxLimits);
    currentConstructor->SetSiteRule(siteRule);
    if (!currentConstructor->AreLimitsOk() || !LimitsFitTarget(minnLimits, maxxLimits)) {
        status = ConstructorWrongLimits;
        parseError = ConstructorError();
        parseError.status = status;
        parseError.expected = "limits below their counterparts that fit a target";
        Message("ConstructTarget::FromString. Constructor detected wrong limits.\n");
        return false;
    }
    return Parsed(currentConstructor->Parse());
}

bool ConstructTarget::Parsed(ConstructorStatus s)
{
    status = s;
    parseError = currentConstructor->GetError();
    CalculatePeriodicity();
    std::ostringstream sequence;
    currentConstructor->Print(sequence);
    if (!sequence.str().empty()) MessageTextOf(MessageNote, sequence.str().c_str());
    return status == ConstructorNoError;
}

bool ConstructTarget::ParseUnbound(const std::string& s)
{
    Receipt() = s;
    currentConstructor = std::make_unique<Constructor>(s.c_str(), minnLimits, maxxLimits);
    currentConstructor->SetSiteRule(siteRule);
    return Parsed(currentConstructor->ParseUnbound());
}

bool ConstructTarget::SetLimits(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    minnLimits = minn;
    maxxLimits = maxx;
    if (currentConstructor == nullptr || status != ConstructorNoError) return false;
    if (!LimitsFitTarget(minnLimits, maxxLimits) || !currentConstructor->Bind(minnLimits, maxxLimits)) {
        status = ConstructorWrongLimits;
        parseError = ConstructorError();
        parseError.status = status;
        parseError.expected = "limits below their counterparts that fit a target";
        MessageOf(MessageError, "ConstructTarget::FromString. Constructor detected wrong limits.\n");
        return false;
    }
    return true;
}

bool ConstructTarget::BoxFitsTarget(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    return LimitsFitTarget(minn, maxx);
}

std::string ConstructTarget::BoxMisfit(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    return LimitsMisfit(minn, maxx);
}

bool ConstructTarget::FromFile(const char* fileName)
{
    TextFile file;
    if (!file.Open(fileName, "ConstructTarget::FromFile")) {
        if (file.Kind() == PathMissing) Message("ConstructTarget::FromFile. Cannot open file %s.\n", fileName);
        return false;
    }
    // Lines are joined without their line ends; a line has no length limit
    // of its own (the file's size cap bounds them all).
    std::string text, line;
    LineReader::Status st;
    while ((st = file.Next(line, std::string::npos)) == LineReader::LineRead) text += line;
    if (st == LineReader::LineCapped) return false;
    return FromString(text.c_str());
}

void ConstructTarget::CalculatePeriodicity()
{
    const Vect2<double>& periods = currentConstructor->GetPeriodicParams();
    pyd = periods.data[0];
    pzd = periods.data[1];
    if (pyd != 0.0 && pzd != 0.0)
        jpbc = PeriodicBoth;
    else if (pyd != 0.0)
        jpbc = PeriodicY;
    else if (pzd != 0.0)
        jpbc = PeriodicZ;
    else
        jpbc = PeriodicNo;
}

bool ConstructTarget::IsPointInsideLimits(const Vect3<double>& p)
{
    for (size_t k = 0; k < 3; ++k)
        if (!(minnLimits.data[k] < p.data[k] && p.data[k] < maxxLimits.data[k])) return false;
    return true;
}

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

LatticeBounds ConstructTarget::Bounds() const
{
    if (currentConstructor == nullptr || status != ConstructorNoError) return LatticeBounds::Empty();
    LatticeBounds b = currentConstructor->Bounds();
    if (!b.bounded || b.IsEmpty()) return b;
    // Each cloning copies what is there before it (the scan and the copies
    // of earlier clonings) n times along its vector.
    const Constructor& c = *currentConstructor;
    for (size_t i = 0; i < c.GetClonings(); ++i) {
        const unsigned int n = c.GetCloneAmount(i);
        const Vect3<short int> v = c.GetCloneVector(i);
        for (size_t k = 0; k < 3; ++k) {
            const double reach = static_cast<double>(n) * v[k];
            b.lo[k] = LatticeBounds::Clamp(b.lo[k] + std::min(0.0, reach));
            b.hi[k] = LatticeBounds::Clamp(b.hi[k] + std::max(0.0, reach));
        }
    }
    return b;
}

bool ConstructTarget::CloneGroup(size_t i, Vect3<int>& v, int& last, bool& forward) const
{
    const Constructor& c = *currentConstructor;
    const unsigned int amount = c.GetCloneAmount(i);
    if (amount == 0) return false;
    const Vect3<short int> sv = c.GetCloneVector(i);
    v.Set(sv.data[0], sv.data[1], sv.data[2]);
    if (v == Vect3<int>(0, 0, 0)) return false; // adds no point
    // Copies of a dipole leave the limits for good after this many steps.
    double steps = static_cast<double>(amount);
    for (size_t k = 0; k < 3; ++k)
        if (v.data[k] != 0)
            steps = std::min(steps, std::floor((maxxLimits.data[k] - minnLimits.data[k]) / std::abs(v.data[k])) + 1);
    last = static_cast<int>(steps);
    forward = !IsPositive(v);
    return true;
}

void ConstructTarget::MergeCopies(const DipoleIndexed* begin, const DipoleIndexed* end, const Vect3<int>& shift,
                                  std::vector<DipoleIndexed>& found, std::vector<DipoleIndexed>& next,
                                  Vect3<short int>& lo, Vect3<short int>& hi)
{
    next.clear();
    next.reserve(found.size() + static_cast<size_t>(end - begin));
    size_t a = 0;
    for (const DipoleIndexed* p = begin; p != end; ++p) {
        const DipoleIndexed& d = *p;
        const Vect3<int> q(d.data[0] + shift.data[0], d.data[1] + shift.data[1], d.data[2] + shift.data[2]);
        if (!IsPointInsideLimits(Vect3<double>(q.data[0], q.data[1], q.data[2]))) continue;
        const Vect3<short int> qs(static_cast<short int>(q.data[0]), static_cast<short int>(q.data[1]),
                                  static_cast<short int>(q.data[2]));
        lo.Min(qs);
        hi.Max(qs);
        while (a < found.size() && found[a].GetPoint() < qs) next.push_back(found[a++]);
        if (a < found.size() && found[a].GetPoint() == qs) continue;
        next.emplace_back(qs, static_cast<short int>(-1), d.GetMaterial());
    }
    while (a < found.size()) next.push_back(found[a++]);
    found.swap(next);
}

// Largest box, in cells, that cloning works on densely (the batch limits
// need 2.1 million).
static const double MaxCloneCanvasCells = 16777216.0;

void ConstructTarget::AddClones(std::vector<DipoleIndexed>& found)
{
    const Constructor& c = *currentConstructor;
    // Without clonings there is nothing to do: no pass over the dipoles.
    if (c.GetClonings() == 0) return;
    // The lattice points strictly inside the limits, where copies may land.
    int lo[3], hi[3];
    for (size_t k = 0; k < 3; ++k) {
        lo[k] = static_cast<int>(std::max(-32768.0, std::floor(minnLimits.data[k]) + 1));
        hi[k] = static_cast<int>(std::min(32767.0, std::ceil(maxxLimits.data[k]) - 1));
    }
    std::vector<int> canvas;
    std::vector<DipoleIndexed> next;
    for (size_t i = 0; i < c.GetClonings(); ++i) {
        Vect3<int> v;
        int last = 0;
        bool forward = true;
        if (!CloneGroup(i, v, last, forward)) continue;
        if (found.empty()) continue; // nothing to copy
        // The canvas need only hold the dipoles and where their copies can
        // land: their box swept by the group's reach, within the limits. So
        // a small body costs its own box, not the limits'; dipoles on the
        // limits themselves (a body that fills them) are on it too, though
        // no copy lands beside them.
        int blo[3], bhi[3];
        double cells = 1;
        for (size_t k = 0; k < 3; ++k) {
            int dlo = found.front().data[k], dhi = dlo;
            for (const DipoleIndexed& d : found) {
                dlo = std::min(dlo, static_cast<int>(d.data[k]));
                dhi = std::max(dhi, static_cast<int>(d.data[k]));
            }
            const long reach = static_cast<long>(v.data[k]) * last;
            const long slo = std::max<long>(lo[k], reach < 0 ? dlo + reach : dlo);
            const long shi = std::min<long>(hi[k], reach > 0 ? dhi + reach : dhi);
            blo[k] = static_cast<int>(std::min<long>(dlo, slo));
            bhi[k] = static_cast<int>(std::max<long>(dhi, shi));
            cells *= std::max(0, bhi[k] - blo[k] + 1);
        }
        if (cells <= MaxCloneCanvasCells)
            CloneOnCanvas(found, v, last, blo, bhi, lo, hi, canvas);
        else
            CloneByMerging(found, v, last, next);
    }
}

// Where copies meet, the one made from the dipole earlier in dipole order
// wins, and dipoles already present win over all copies.
void ConstructTarget::CloneByMerging(std::vector<DipoleIndexed>& found, const Vect3<int>& v, int last,
                                     std::vector<DipoleIndexed>& next)
{
    // Each step's copies are merged in turn, the winning steps first.
    const std::vector<DipoleIndexed> source(found);
    const bool forward = !IsPositive(v);
    for (int s = 0; s < last; ++s) {
        const int j = forward ? s + 1 : last - s;
        MergeCopies(source.data(), source.data() + source.size(),
                    Vect3<int>(v.data[0] * j, v.data[1] * j, v.data[2] * j), found, next, minnJ, maxxJ);
    }
}

// The same points as CloneByMerging at a cost of the box, not of the copies
// made: every lattice line along v through the box is walked once, keeping
// the dipoles of the last `last` steps behind; a free cell takes the copy of
// the winner among them (the earliest in dipole order: the furthest back
// when v points forward in dipole order, else the nearest).
void ConstructTarget::CloneOnCanvas(std::vector<DipoleIndexed>& found, const Vect3<int>& v, int last, const int* lo,
                                    const int* hi, const int* landLo, const int* landHi, std::vector<int>& canvas)
{
    const long n[3] = {hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1};
    auto cell = [&](const int* q) {
        return static_cast<size_t>(((q[0] - lo[0]) * n[1] + (q[1] - lo[1])) * n[2] + (q[2] - lo[2]));
    };
    auto inBox = [&](const int* q) {
        for (size_t k = 0; k < 3; ++k)
            if (q[k] < lo[k] || q[k] > hi[k]) return false;
        return true;
    };
    // Copies land strictly inside the limits only.
    auto mayLand = [&](const int* q) {
        for (size_t k = 0; k < 3; ++k)
            if (q[k] < landLo[k] || q[k] > landHi[k]) return false;
        return true;
    };
    // -1 empty; i >= 0 dipole i of found; -2 - i a copy of dipole i.
    canvas.assign(static_cast<size_t>(n[0] * n[1] * n[2]), -1);
    for (size_t i = 0; i < found.size(); ++i) {
        const int q[3] = {found[i].data[0], found[i].data[1], found[i].data[2]};
        canvas[cell(q)] = static_cast<int>(i);
    }
    const bool furthest = IsPositive(v);
    std::vector<std::pair<int, int>> window; // (step, dipole), in step order
    int q[3];
    for (q[0] = lo[0]; q[0] <= hi[0]; ++q[0])
        for (q[1] = lo[1]; q[1] <= hi[1]; ++q[1])
            for (q[2] = lo[2]; q[2] <= hi[2]; ++q[2]) {
                const int back[3] = {q[0] - v.data[0], q[1] - v.data[1], q[2] - v.data[2]};
                if (inBox(back)) continue; // not the first cell of its line
                window.clear();
                size_t head = 0;
                int p[3] = {q[0], q[1], q[2]};
                for (int t = 0; inBox(p); ++t, p[0] += v.data[0], p[1] += v.data[1], p[2] += v.data[2]) {
                    while (head < window.size() && window[head].first < t - last) ++head;
                    int& at = canvas[cell(p)];
                    if (at >= 0) {
                        window.emplace_back(t, at);
                    } else if (head < window.size() && mayLand(p)) {
                        at = -2 - (furthest ? window[head].second : window.back().second);
                    }
                }
            }
    std::vector<DipoleIndexed> out;
    out.reserve(found.size());
    size_t c = 0;
    for (q[0] = lo[0]; q[0] <= hi[0]; ++q[0])
        for (q[1] = lo[1]; q[1] <= hi[1]; ++q[1])
            for (q[2] = lo[2]; q[2] <= hi[2]; ++q[2], ++c) {
                const int at = canvas[c];
                if (at == -1) continue;
                if (at >= 0) {
                    out.push_back(found[static_cast<size_t>(at)]);
                    continue;
                }
                const Vect3<short int> qs(static_cast<short int>(q[0]), static_cast<short int>(q[1]),
                                          static_cast<short int>(q[2]));
                minnJ.Min(qs);
                maxxJ.Max(qs);
                out.emplace_back(qs, static_cast<short int>(-1), found[static_cast<size_t>(-2 - at)].GetMaterial());
            }
    found.swap(out);
}

bool ConstructTarget::ReadyToBuild()
{
    // A reset target has a Constructor without text: nothing to build.
    if (currentConstructor == nullptr || currentConstructor->GetString() == nullptr || status != ConstructorNoError) {
        status = ConstructorIsInvalid;
        Message("Constructor::Build. Invalid constructor or status.\n");
        return false;
    }
    return true;
}

bool ConstructTarget::Build()
{
    if (!ReadyToBuild()) return false;
    MessageOf(MessageProgress, "ConstructTarget::Build. Started.\n");
    // Building again starts from an empty target.
    target.clear();
    minnJ.Set(0, 0, 0);
    maxxJ.Set(0, 0, 0);
    // The scan on one thread grows its list as it goes: an allocation that
    // fails there, or in the clones, is the same refusal as the threaded
    // scan's.
    bool built = false;
    try {
        built = ScanRegion(ScanBox());
        if (built) AddClones(target);
    } catch (const std::bad_alloc&) {
        built = false;
    }
    outOfMemory = !built;
    if (!built) {
        std::vector<DipoleIndexed>().swap(target);
        Message("ConstructTarget::Build. Cannot allocate the dipoles.\n");
        return false;
    }
    bool placed = false;
    try {
        placed = AddGranules();
    } catch (const std::bad_alloc&) {
        MessageOf(MessageError, "ConstructTarget::Build. Cannot allocate the granules' map of the host.\n");
    }
    if (!placed) {
        std::vector<DipoleIndexed>().swap(target);
        return false;
    }
    MessageOf(MessageProgress, "ConstructTarget::Build. Target consist of %d dipoles.\n",
              static_cast<int>(target.size()));
    return true;
}

bool ConstructTarget::AddGranules()
{
    granuleResults.clear();
    for (const GranuleRequest& rq : currentConstructor->GetGranules()) {
        GranuleResult r;
        if (!PlaceGranules(target, rq, r)) return false;
        r.centres.clear();
        r.centres.shrink_to_fit();
        granuleResults.push_back(r);
    }
    return true;
}

std::string ConstructTarget::GranulesHeading() const
{
    if (currentConstructor == nullptr) return std::string();
    const std::vector<GranuleRequest>& asked = currentConstructor->GetGranules();
    std::string s;
    for (size_t i = 0; i < granuleResults.size() && i < asked.size(); ++i)
        s += (i ? "; " : "") + GranuleSummary(asked[i], granuleResults[i]);
    return s;
}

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

void ConstructTarget::PostBuild()
{
    AllocateArrays();
    PrepareX0();
    core.nat0 = static_cast<uint32_t>(target.size());
    ShiftDipolesAndX();
    if (iocc == nullptr)
        Message("ConstructTarget::PostBuild. Cannot allocate the occupancy map of %u cells.\n",
                static_cast<unsigned>(core.nat));
    else
        for (size_t i = 0; i < target.size(); ++i) iocc[GetDipoleRelativeLinearAddress(static_cast<int>(i), true)] = 1;
    CompleteFromConstructor();
}

void ConstructTarget::CompleteFromConstructor()
{
    if (currentConstructor == nullptr) return;
    core.ncomp_need = static_cast<uint16_t>(currentConstructor->CollectMaterials());
    ianiso = currentConstructor->CalculateAnisotropy();
    currentConstructor->AnalyzeLoadability(core);
    if (ianiso == TargetIsDisoriented)
        angles = currentConstructor->ProceedAggregate();
    else
        angles.clear();
}

void ConstructTarget::SayHello(FILE* f)
{
    std::fprintf(f, " >Target = %s.\n", headings.c_str());
    std::fprintf(f, " >%s.\n", receipt.c_str());
}

void ConstructTarget::Reset()
{
    AbstractTarget::Init();
    target.clear();
    if (currentConstructor != nullptr) currentConstructor->Reset(nullptr);
    status = ConstructorNoError;
}

bool ConstructTarget::SaveVtr(const std::string& name)
{
    // Bounding box of the dipoles, padded by 5 on every side. A target
    // without dipoles is shown as the padded origin.
    const int pad = 5;
    Vect3<int> lo(0, 0, 0), hi(0, 0, 0);
    if (!target.empty()) {
        lo.Set(ihuge_, ihuge_, ihuge_);
        hi.Set(-ihuge_, -ihuge_, -ihuge_);
        for (const DipoleIndexed& d : target) {
            const Vect3<int> p(d.data[0], d.data[1], d.data[2]);
            lo.Min(p);
            hi.Max(p);
        }
    }
    unsigned sizes[3];
    std::vector<double> coordinates[3];
    for (size_t k = 0; k < 3; ++k) {
        lo.data[k] -= pad;
        hi.data[k] += pad;
        sizes[k] = static_cast<unsigned>(hi.data[k] - lo.data[k] + 1);
        coordinates[k].resize(sizes[k]);
        for (unsigned i = 0; i < sizes[k]; ++i) coordinates[k][i] = lo.data[k] + static_cast<int>(i);
    }
    Array3F<double> grid;
    if (grid.Dimension(sizes[0], sizes[1], sizes[2]) == nullptr) {
        Message("ConstructTarget::SaveVtr. Cannot allocate a grid of %u x %u "
                "x %u points.\n",
                sizes[0], sizes[1], sizes[2]);
        return false;
    }
    // Each value sits one lattice unit below its dipole's point on every axis.
    for (const DipoleIndexed& d : target)
        grid.Value(static_cast<size_t>(d.data[0] - 1 - lo.data[0]), static_cast<size_t>(d.data[1] - 1 - lo.data[1]),
                   static_cast<size_t>(d.data[2] - 1 - lo.data[2])) = d.mx;

    Vtr vtr;
    vtr.OpenFile(name, -1, -1, -1);
    vtr.WriteMesh3d(coordinates[0].data(), coordinates[1].data(), coordinates[2].data(), sizes[0], sizes[1], sizes[2]);
    vtr.WriteScalar3d("Composition", grid);
    vtr.CloseFile();
    bool whole = vtr.IsLastFileWhole();
    vtr.CollectFile();
    whole = whole && vtr.IsCollectionWhole();
    // Where the grid's series cannot be written the axes' cannot either: one
    // failure, said once.
    if (!whole) return false;

    vtr.OpenFile(name + ".Axes", -1, -1, -1);
    double origin[3] = {0.0, 0.0, 0.0};
    vtr.WriteMesh3d(&origin[0], &origin[1], &origin[2], 1, 1, 1);
    const Vect3<double>* vectors[2] = {&core.a1, &core.a2};
    const char* names[2] = {"a1", "a2"};
    for (int v = 0; v < 2; ++v) {
        Array3F<double> component[3];
        for (size_t k = 0; k < 3; ++k) {
            component[k].Dimension(1, 1, 1);
            if (component[k].GetData() != nullptr) component[k].Value(0, 0, 0) = vectors[v]->data[k];
        }
        vtr.WriteVector3d(names[v], component[0], component[1], component[2], 1, 1, 1);
    }
    vtr.CloseFile();
    whole = whole && vtr.IsLastFileWhole();
    vtr.CollectFile();
    whole = whole && vtr.IsCollectionWhole();
    return whole;
}
