#ifndef SHAPEGEN_CONSTRUCTTARGET_H
#define SHAPEGEN_CONSTRUCTTARGET_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "General/Axis.h"
#include "General/Progress.h"
#include "General/Vect3.h"
#include "shapegen/AbstractTarget.h"
#include "shapegen/ConstructorStatus.h"
#include "shapegen/Dipole.h"
#include "shapegen/Granules.h"
#include "shapegen/LatticeBounds.h"
#include "shapegen/SiteRule.h"

class Constructor;
class TargetManager;

// Deletes a Constructor in the library, where its type is complete: this
// header needs only its name, and a target's inline constructors and
// destructor stay inline.
struct ConstructorDeleter {
    void operator()(Constructor* c) const;
};

// The target whose dipoles come from a construction string. The
// construction limits (lattice units) are the box in which the string is
// evaluated: lattice point (x, y, z) is scanned when it lies in the box,
// faces included; clones must lie strictly inside it.
//
// Calling order: construct with limits, FromString (or FromFile), Build,
// PostBuild, then Save and/or SaveVtr (AbstractTarget's); Reset before
// building another string with the same object. Every failure is a message
// on standard error and a false result; the object stays usable after Reset.
class ConstructTarget : public AbstractTarget {
public:
    ConstructTarget(TargetManager* man, const Vect3<double>& minn, const Vect3<double>& maxx) : AbstractTarget(man)
    {
        Init();
        minnLimits = minn;
        maxxLimits = maxx;
    }
    // Limits (0, 0, 0) to (0, 0, 0): a later FromString is refused for wrong
    // limits until the limits are set.
    explicit ConstructTarget(TargetManager* man) : AbstractTarget(man)
    {
        Init();
        minnLimits.Set(0.0, 0.0, 0.0);
        maxxLimits.Set(0.0, 0.0, 0.0);
    }
    ~ConstructTarget() override {}

    // Stores s as the receipt, then parses it.
    bool FromString(const std::string& s) override;
    // Scans every lattice point of the limits, keeps those the expression
    // accepts and adds the clones. False with a message when there is no
    // parsed string: none was given, it did not parse, or the target was
    // reset since (the status becomes ConstructorIsInvalid). A second Build
    // builds the target again. True also when no dipole was found.
    bool Build() override;
    // Completes a built target for a solver: box sized to transform-friendly
    // extents, dipoles shifted to the box starting at (1, 1, 1), occupancy
    // map, composition count, anisotropy, lattice vectors of a figure read
    // from a file, orientation table of an aggregate.
    void PostBuild() override;
    // " >Target = <headings>." and " ><receipt>." on f.
    void SayHello(FILE* f) override;
    // Parses s (the receipt is not touched). False when the limits cannot
    // hold a target (ConstructorWrongLimits: a limit is not finite, not
    // below its counterpart, or the scanned box, its transform-sized
    // extents, its shifted coordinates or its cell count would overflow the
    // target's fields: the box, which always holds the origin, may span at
    // most 32767 points with coordinates within +-32767 on each axis, and
    // at most 2^31 - 1 cells once each extent is rounded up to a transform
    // size) or when the string does not parse.
    virtual bool FromString(const char* s);
    // Parses s (stored as the receipt) for limits chosen afterwards: every
    // figure learns its bounds, but the figures that are sets of lattice
    // points (a model, a file of dipoles, a curve) build nothing yet, so
    // the bounds cost no memory of the target's size. Bounds may then be
    // asked; SetLimits must come before Build. False when it does not parse.
    bool ParseUnbound(const std::string& s);
    // The construction limits of a string ParseUnbound read; its point-set
    // figures are built within them. False (status ConstructorWrongLimits,
    // with a message) when the limits cannot hold a target (see FromString).
    bool SetLimits(const Vect3<double>& minn, const Vect3<double>& maxx);

    // Reads the construction string from a text file whose lines are joined
    // without their line ends. False with a message when the file cannot be
    // opened.
    bool FromFile(const char* fileName);
    // Back to an empty target; the Constructor keeps no text and no tokens.
    void Reset();
    // Writes the shape file that Build followed by Save writes (the same
    // bytes), without holding the whole target: the target is built in
    // x-slabs of about slabDipoles lattice points (0: a default that keeps
    // a slab to some tens of megabytes), twice (once to count the dipoles
    // for the count line, once to write them), so a pipe or a device can
    // take it too. The target itself is left as it is. False with a message
    // when there is no parsed string, memory runs out or the file cannot be
    // written whole (a previous file then stays).
    bool SaveStreamed(const char* fileName, size_t slabDipoles = 0);
    // As SaveStreamed, the shape file of the completed target: the bytes
    // that Build, PostBuild and Save write (the dipoles shifted to the box
    // starting at (1, 1, 1), a loaded figure's lattice vectors), with the
    // box for the shift gathered by the counting pass. The object is then
    // the completed target without its dipoles: offset, lattice vectors,
    // composition count, anisotropy, orientations and Nat0 as PostBuild sets
    // them, neither the transform-sized box nor the occupancy map. False
    // as SaveStreamed is.
    bool SaveCompletedStreamed(const char* fileName, size_t slabDipoles = 0);
    // What a streamed writer does with the completed target's dipoles:
    // Begin after the counting pass (the object is then completed as
    // SaveCompletedStreamed leaves it; lo and hi the dipoles' box in the
    // completed coordinates), Slab for each slab in order, End once all
    // were given (true when the file is whole). Each says why it failed
    // with a message of its own.
    class StreamSink {
    public:
        virtual ~StreamSink() {}
        virtual bool Begin(const ConstructTarget& target, size_t count, const Vect3<short int>& lo,
                           const Vect3<short int>& hi) = 0;
        virtual bool Slab(const DipoleIndexed* dipoles, size_t count) = 0;
        virtual bool End() = 0;
        virtual void Abandon() = 0;
    };
    // As SaveCompletedStreamed, to sinks of the caller's, all from the same
    // two passes.
    bool StreamCompleted(const std::vector<StreamSink*>& sinks, size_t slabDipoles = 0);
    // The shape file as a sink (what SaveCompletedStreamed writes); null,
    // with the message, when the file cannot be opened.
    static std::unique_ptr<StreamSink> ShapeFileSink(const char* fileName);

    // The site rule the next FromString parses by (SiteRule.h; the library's
    // default SitesTruncated).
    void SetSiteRule(SiteRule rule) { siteRule = rule; }
    ConstructorStatus GetStatus() const { return status; }
    // What went wrong in the last FromString (status, position in the
    // trimmed text, what was expected there), for callers that format their
    // own messages; ConstructorNoError after a string that parsed.
    const ConstructorError& GetParseError() const { return parseError; }
    // Box of every lattice point the parsed string can put into the target,
    // its clone copies included, from the figures' parameters and files
    // alone (figures drawn within the limits, such as curves and figures
    // read from files, by their points): so that limits can be chosen to
    // hold it. Unbounded when only limits bound the string (a negation, a
    // plane, a formula); empty when nothing parsed.
    LatticeBounds Bounds() const;
    // Scans the lattice points with x0 <= x < x1 of the scanned box (the
    // limits within Bounds), appending the accepted dipoles to found in
    // dipole order and widening lo and hi by them. Const and without shared
    // state: slabs can be scanned side by side.
    void ScanSlab(int x0, int x1, std::vector<DipoleIndexed>& found, Vect3<short int>& lo, Vect3<short int>& hi) const;

    // Build and BuildSlab report the fraction of the scan done to `progress`
    // (on the calling thread, at most every ProgressInterval seconds, and 1
    // at the end); an empty callback reports nothing. The scan runs on
    // GetThreadCount() threads, in slabs along x joined in order: the target
    // is the same at every thread count.
    void SetProgress(const ProgressCallback& progress) { buildProgress = progress; }

    // Slab builds, for a solver whose processes each hold a slab of the
    // lattice. BuildSlab builds the part of the target whose lattice
    // coordinate along `axis` lies in [lo, hi] (construction coordinates, as
    // Build makes them): exactly the dipoles the whole target has there, in
    // the same order, with the same compositions and angle indices, clone
    // copies that land in the slab included. The slab's box (minnJ, maxxJ)
    // is that of its dipoles and the origin. False as Build is.
    //
    // What completing needs of the whole target comes from the facts of all
    // slabs joined (a reduction the caller performs, for example with
    // MPI_Allreduce: minimum, maximum, sum); CompleteSlab then completes the
    // slab as PostBuild completes the whole target: the lattice box of the
    // whole target sized for the transforms, the dipoles shifted to the box
    // starting at (1, 1, 1) and the offset x0, the occupancy map of the whole
    // box with the slab's cells set, compositions, anisotropy, lattice
    // vectors of a figure read from a file, orientations of an aggregate.
    // nat0 is the slab's dipole count.
    //
    // A slab costs memory for the points it scans: its planes, and where
    // clones copy into it, the planes their copies come from.
    struct SlabFacts {
        Vect3<short int> minnJ, maxxJ; // box of the dipoles (and the origin)
        size_t dipoles = 0;
    };
    bool BuildSlab(Axis axis, int lo, int hi);
    // Whether the last Build or BuildSlab failed because its dipoles did not
    // fit in the memory the process may use.
    bool OutOfMemory() const { return outOfMemory; }
    SlabFacts GetSlabFacts() const;
    static SlabFacts JoinSlabFacts(const SlabFacts& a, const SlabFacts& b);
    void CompleteSlab(const SlabFacts& whole);
    // The parsed construction string (shapegen/Constructor.h); null before
    // the first FromString.
    const Constructor* GetConstructor() const { return currentConstructor.get(); }
    // The granules the last Build placed, one per Granules statement in the
    // order written (Build fails when one cannot be placed).
    const std::vector<GranuleResult>& GetGranuleResults() const { return granuleResults; }
    // The granules' summaries joined by "; ", for the heading after the
    // string; empty without granules.
    std::string GranulesHeading() const;
    // Box of the dipoles (both corners inclusive; it contains the origin).
    const Vect3<short int>& GetMinnJ() const { return minnJ; }
    const Vect3<short int>& GetMaxxJ() const { return maxxJ; }
    const Vect3<double>& GetMinnLimits() const { return minnLimits; }
    const Vect3<double>& GetMaxxLimits() const { return maxxLimits; }

    // Whether a target within the box minn to maxx (lattice units) fits the
    // target's fields: the rule FromString applies to the limits.
    static bool BoxFitsTarget(const Vect3<double>& minn, const Vect3<double>& maxx);
    // Why it does not ("the box is 40001 points along x, more than 32767",
    // "the box needs 66430125000 cells once each extent is rounded up to a
    // transform size"),
    // a phrase without a full stop; empty when it fits.
    static std::string BoxMisfit(const Vect3<double>& minn, const Vect3<double>& maxx);

protected:
    void Init()
    {
        currentConstructor.reset();
        status = ConstructorNoError;
        siteRuleKnown = true; // the rule the string was parsed by
    }
    // minnLimits[i] < p[i] < maxxLimits[i] on all three axes.
    bool IsPointInsideLimits(const Vect3<double>& p);
    // pyd, pzd and jpbc from the periodic statement.
    void CalculatePeriodicity();

    ConstructorStatus status;
    std::unique_ptr<Constructor, ConstructorDeleter> currentConstructor;
    ConstructorError parseError;

private:
    // Takes the status of the Constructor's parse: the record, the periods
    // and the listing (a note); true when it parsed.
    bool Parsed(ConstructorStatus s);
    // The lattice points of the limits (from trunc(minn) to maxx) within the
    // parsed expression's bounds.
    LatticeBounds ScanBox() const;
    // False with the message when there is nothing to build.
    bool ReadyToBuild();
    // Scans the region (within ScanBox) into target on the threads, in
    // x-planes joined in order, widening minnJ and maxxJ. False when memory
    // ran out.
    bool ScanRegion(const LatticeBounds& region);
    void AddClones(std::vector<DipoleIndexed>& found);
    // Places the granules of every Granules statement in turn; false (with
    // the message) when one cannot be placed.
    bool AddGranules();
    std::vector<GranuleResult> granuleResults;
    // Clone group i: its vector, its step count and whether its steps are
    // merged from the first (true) or the last; false when it adds nothing.
    bool CloneGroup(size_t i, Vect3<int>& v, int& last, bool& forward) const;
    // Merges the copies of the dipoles begin..end (in dipole order) shifted
    // by shift that lie within the limits into found (points already there
    // win), widening lo and hi.
    void MergeCopies(const DipoleIndexed* begin, const DipoleIndexed* end, const Vect3<int>& shift,
                     std::vector<DipoleIndexed>& found, std::vector<DipoleIndexed>& next, Vect3<short int>& lo,
                     Vect3<short int>& hi);
    // The dipoles with x0 <= coordinate k < x1 of the target after the
    // first `groups` clone groups, in dipole order, into out; false when
    // memory ran out. Each clone group's reach is bounded by the limits, so
    // a slab costs the planes its dipoles and their copies' sources lie on.
    bool SlabOf(size_t groups, size_t k, int x0, int x1, std::vector<DipoleIndexed>& out);
    // The two streamed writers; complete: of the completed target.
    bool Stream(const char* fileName, size_t slabDipoles, bool complete);
    // The two passes into a sink; complete: of the completed target.
    bool StreamTo(const std::vector<StreamSink*>& sinks, size_t slabDipoles, bool complete);
    // What PostBuild takes from the parsed string: composition count,
    // anisotropy, a loaded figure's lattice vectors, an aggregate's
    // orientations.
    void CompleteFromConstructor();
    // One cloning of found along v, `last` steps: by merging the copies of
    // every step, or, when found and where its copies land fit a dense box
    // (lo..hi), walking the box's lines along v once; copies land within
    // landLo..landHi (the points strictly inside the limits) only.
    void CloneByMerging(std::vector<DipoleIndexed>& found, const Vect3<int>& v, int last,
                        std::vector<DipoleIndexed>& next);
    void CloneOnCanvas(std::vector<DipoleIndexed>& found, const Vect3<int>& v, int last, const int* lo, const int* hi,
                       const int* landLo, const int* landHi, std::vector<int>& canvas);

    ProgressCallback buildProgress;
    bool outOfMemory = false;
};

#endif
