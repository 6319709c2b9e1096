// The shape file of a target written slab by slab, without the whole target
// in memory.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

#include "General/Messages.h"
#include "General/OutputFile.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"

namespace {

// Lattice points of one slab when the caller names none: some tens of
// megabytes of dipoles at the most.
const size_t defaultSlabPoints = size_t(1) << 22;

} // namespace

bool ConstructTarget::SaveStreamed(const char* fileName, size_t slabDipoles)
{
    return Stream(fileName, slabDipoles, false);
}

bool ConstructTarget::SaveCompletedStreamed(const char* fileName, size_t slabDipoles)
{
    return Stream(fileName, slabDipoles, true);
}

namespace {

// The shape file as a sink: the seven header lines once the count is
// known, then the lines of every slab.
class ShapeSink : public ConstructTarget::StreamSink {
public:
    explicit ShapeSink(const char* fileName) : name(fileName != nullptr ? fileName : "") {}
    bool Open()
    {
        if (out.Open(name)) return true;
        Message("ConstructTarget::SaveStreamed. Cannot open file %s: %s.\n", name, out.Reason().c_str());
        errno = out.Error(); // for callers that report the reason themselves
        return false;
    }
    bool Begin(const ConstructTarget& target, size_t count, const Vect3<short int>&, const Vect3<short int>&) override
    {
        target.WriteShapeHeader(out, count);
        return true;
    }
    bool Slab(const DipoleIndexed* dipoles, size_t count) override
    {
        const bool whole = AbstractTarget::WriteShapeLines(out, written, dipoles, count);
        written += count;
        if (!whole) Failed();
        return whole;
    }
    bool End() override
    {
        if (out.Close()) return true;
        Failed();
        return false;
    }
    void Abandon() override { out.Abandon(); }

private:
    void Failed()
    {
        Message("ConstructTarget::SaveStreamed. Cannot write file %s: %s.\n", name, out.Reason().c_str());
        errno = out.Error();
    }
    const char* name;
    OutputFile out;
    size_t written = 0;
};

// False, with the message, when the string holds what needs the whole
// target at once.
bool Streamable(const Constructor& c)
{
    if (c.GetGranules().empty()) return true;
    MessageOf(MessageError, "ConstructTarget::SaveStreamed. Granules are placed in the whole target: it cannot be "
                            "written in slabs.\n");
    return false;
}

} // namespace

bool ConstructTarget::Stream(const char* fileName, size_t slabDipoles, bool complete)
{
    if (currentConstructor == nullptr || currentConstructor->GetString() == nullptr || status != ConstructorNoError) {
        status = ConstructorIsInvalid;
        Message("ConstructTarget::SaveStreamed. Invalid constructor or status.\n");
        return false;
    }
    // Refused before the file is opened, which would empty it.
    if (!Streamable(*currentConstructor)) return false;
    ShapeSink sink(fileName);
    return sink.Open() && StreamTo({&sink}, slabDipoles, complete);
}

std::unique_ptr<ConstructTarget::StreamSink> ConstructTarget::ShapeFileSink(const char* fileName)
{
    std::unique_ptr<ShapeSink> sink(new ShapeSink(fileName));
    if (!sink->Open()) return nullptr;
    return std::unique_ptr<StreamSink>(sink.release());
}

bool ConstructTarget::StreamCompleted(const std::vector<StreamSink*>& sinks, size_t slabDipoles)
{
    if (currentConstructor == nullptr || currentConstructor->GetString() == nullptr || status != ConstructorNoError) {
        status = ConstructorIsInvalid;
        Message("ConstructTarget::SaveStreamed. Invalid constructor or status.\n");
        return false;
    }
    return StreamTo(sinks, slabDipoles, true);
}

namespace {

// The slabs both passes walk: whole x planes of the limits' lattice points
// (every dipole, clone copies included, lies on one), width planes at a time.
struct SlabWalk {
    int lo[3], hi[3];
    int width;
};

SlabWalk WalkOf(const Vect3<double>& minn, const Vect3<double>& maxx, size_t slabDipoles)
{
    SlabWalk w;
    for (size_t k = 0; k < 3; ++k) {
        w.lo[k] = static_cast<int>(std::trunc(minn[k]));
        w.hi[k] = static_cast<int>(std::floor(maxx[k]));
    }
    const double plane = std::max(1.0, (w.hi[1] - w.lo[1] + 1.0) * (w.hi[2] - w.lo[2] + 1.0));
    const double points = static_cast<double>(slabDipoles > 0 ? slabDipoles : defaultSlabPoints);
    w.width = static_cast<int>(std::max(1.0, std::min(std::floor(points / plane), 65536.0)));
    return w;
}

// What the counting pass gathers: the facts the completion needs (the box
// of the dipoles and the origin, the count) and the box of the dipoles
// alone (lo above hi without dipoles); scanned is false when memory ran out.
struct Counted {
    ConstructTarget::SlabFacts facts;
    Vect3<short int> boxLo = Vect3<short int>(0, 0, 0), boxHi = Vect3<short int>(-1, -1, -1);
    bool scanned = true;
};

// slabOf(x0, x1, slab) builds the slab of the planes x0 <= x < x1 into slab,
// false when memory ran out.
template <class SlabOf> Counted CountPass(const SlabWalk& w, SlabOf slabOf, std::vector<DipoleIndexed>& slab)
{
    Counted c;
    for (int x = w.lo[0]; c.scanned && x <= w.hi[0]; x += w.width) {
        c.scanned = slabOf(x, std::min(x + w.width, w.hi[0] + 1), slab);
        for (const DipoleIndexed& d : slab) {
            c.facts.minnJ.Min(d.GetPoint());
            c.facts.maxxJ.Max(d.GetPoint());
            if (c.facts.dipoles == 0) c.boxLo = c.boxHi = d.GetPoint();
            c.boxLo.Min(d.GetPoint());
            c.boxHi.Max(d.GetPoint());
            ++c.facts.dipoles;
        }
    }
    return c;
}

// Each slab again, its dipoles moved back by shift, to every sink, counting
// the dipoles written; false once a sink failed, scanned false when memory
// ran out.
template <class SlabOf>
bool WritePass(const SlabWalk& w, SlabOf slabOf, const Vect3<short int>& shift,
               const std::vector<ConstructTarget::StreamSink*>& sinks, std::vector<DipoleIndexed>& slab, bool& scanned,
               size_t& written)
{
    bool whole = true;
    for (int x = w.lo[0]; scanned && whole && x <= w.hi[0]; x += w.width) {
        scanned = slabOf(x, std::min(x + w.width, w.hi[0] + 1), slab);
        if (!(shift == Vect3<short int>(0, 0, 0)))
            for (DipoleIndexed& d : slab) {
                Vect3<short int>& p = d.GetModifiablePoint();
                for (size_t k = 0; k < 3; ++k) p[k] = static_cast<short int>(p[k] - shift[k]);
            }
        for (ConstructTarget::StreamSink* sink : sinks)
            whole = whole && (!scanned || sink->Slab(slab.data(), slab.size()));
        written += slab.size();
    }
    return whole;
}

// Ends every sink after both passes, or abandons them all when a pass
// failed, saying why where no sink could (memory, a count that changed).
bool FinishSinks(const std::vector<ConstructTarget::StreamSink*>& sinks, bool scanned, bool whole, size_t written,
                 size_t count, int width)
{
    if (!scanned) {
        Message("ConstructTarget::SaveStreamed. Out of memory for a slab of %d x planes.\n", width);
        for (ConstructTarget::StreamSink* sink : sinks) sink->Abandon();
        errno = ENOMEM;
        return false;
    }
    if (whole && written != count) {
        Message("ConstructTarget::SaveStreamed. The second pass found %zu dipoles, the first %zu.\n", written, count);
        for (ConstructTarget::StreamSink* sink : sinks) sink->Abandon();
        errno = EIO;
        return false;
    }
    if (!whole) {
        for (ConstructTarget::StreamSink* sink : sinks) sink->Abandon();
        return false;
    }
    for (ConstructTarget::StreamSink* sink : sinks) whole = whole && sink->End();
    if (!whole)
        for (ConstructTarget::StreamSink* sink : sinks) sink->Abandon(); // a file closed whole stays
    return whole;
}

} // namespace

bool ConstructTarget::StreamTo(const std::vector<StreamSink*>& sinks, size_t slabDipoles, bool complete)
{
    if (!Streamable(*currentConstructor)) return false;
    const SlabWalk walk = WalkOf(minnLimits, maxxLimits, slabDipoles);
    const size_t groups = currentConstructor->GetClonings();
    auto slabOf = [&](int x0, int x1, std::vector<DipoleIndexed>& slab) { return SlabOf(groups, 0, x0, x1, slab); };
    // One scan per slab and pass: a progress report would start over each time.
    ProgressCallback keptProgress;
    std::swap(keptProgress, buildProgress);

    // The counting pass also gathers the box of the dipoles (and the
    // origin) that the completion shifts by.
    std::vector<DipoleIndexed> slab;
    Counted counted;
    if (!ScanBox().IsEmpty()) counted = CountPass(walk, slabOf, slab);
    bool scanned = counted.scanned;
    const size_t count = counted.facts.dipoles;
    Vect3<short int> shift(0, 0, 0);
    if (scanned && complete) {
        // Completed as PostBuild completes the whole target, without its
        // dipoles and the occupancy map that the file does not need.
        target.clear();
        minnJ = counted.facts.minnJ;
        maxxJ = counted.facts.maxxJ;
        PrepareX0();
        ShiftDipolesAndX();
        core.nat0 = static_cast<uint32_t>(count);
        CompleteFromConstructor();
        for (size_t k = 0; k < 3; ++k) shift[k] = static_cast<short int>(minnJ[k] - 1);
        if (count > 0) {
            counted.boxLo -= shift;
            counted.boxHi -= shift;
        }
    }
    bool whole = true;
    for (StreamSink* sink : sinks)
        whole = whole && (!scanned || sink->Begin(*this, count, counted.boxLo, counted.boxHi));
    size_t written = 0;
    if (count > 0 && whole) whole = WritePass(walk, slabOf, shift, sinks, slab, scanned, written);
    std::vector<DipoleIndexed>().swap(slab);
    std::swap(keptProgress, buildProgress);
    return FinishSinks(sinks, scanned, whole, written, count, walk.width);
}
