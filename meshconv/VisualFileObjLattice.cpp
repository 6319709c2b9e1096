/*
 * Decides which samples of a regular grid lie inside the mesh and writes them out as a shape file.
 * Prepare gets the grid from SampleGrid, drops evenly repeated faces, and then settles each sample
 * by the cheapest means that gives an answer: crossing counts along a row, then bounds from a tree
 * of faces, then the exact solid-angle sum. The points found collect in ixyz, which VoxlatWrite
 * lists and writes, calling Prepare first if the model is not yet prepared. LatticeBox and
 * LatticeRefusal ask SampleGrid alone, so they answer without testing a sample.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/OutputFile.h"
#include "meshconv/ClosedMeshCrossings.h"
#include "meshconv/SolidAngle.h"
#include "meshconv/SolidAngleTree.h"
#include "meshconv/VisualFileObj.h"

namespace {

const double sampleSpacing = 1.1; // model units between samples
// Lattice indices are 16-bit: a count of n runs from -n/2 (+1 when even) to n/2.
const double largestCount = 65535.0;

// The index of the first of n samples of an axis.
long FirstIndex(size_t n)
{
    // Five samples run from -2 to 2 and four from -1 to 2. A count of 0 gives 1, which LatticeBox
    // turns into the empty range 1 to 0. The largest count, 65535, starts at -32767 and so fits a
    // short.
    const long half = static_cast<long>(n / 2);
    return (n % 2 == 1) ? -half : -half + 1;
}

// The sample coordinates c + 1.1 j of one axis for the count n, with the
// index j of the first one. Both inside tests read the same doubles.
void SampleAxis(double c, size_t n, std::vector<double>& coords, long lo)
{
    coords.resize(n);
    // Each coordinate comes from its own index rather than from adding the step repeatedly, so
    // rounding errors do not build up along the axis.
    for (size_t i = 0; i < n; ++i) coords[i] = c + sampleSpacing * static_cast<double>(lo + static_cast<long>(i));
}

} // namespace

Vect3<double> VisualFileObj::GeoPolygonNormal3d(size_t n, const std::vector<Vect3<double>>& v)
{
    return PolygonNormal(n, v);
}

double VisualFileObj::GeoPolygonSolidAngle3d(size_t n, std::vector<Vect3<double>>& v, const Vect3<double>& p)
{
    return PolygonSolidAngle(n, v, p);
}

void VisualFileObj::FindRepeatedFaces()
{
    // Reset before the early returns below: each of them then leaves the inside tests with the
    // full face list.
    faceRepeats = 1;
    distinctFaces.clear();
    if (face.size() < 2) return;
    // Each face as its corner triple turned to start at its least index;
    // faces that name a missing vertex or have fewer corners keep every face
    // in the tests (they are rare and cheap).
    struct Key {
        double c[3];
        size_t at;
        bool operator<(const Key& o) const
        {
            // Equal triples are ordered by their place in the face list, so the first key of a run
            // belongs to the first copy.
            return std::lexicographical_compare(c, c + 3, o.c, o.c + 3) || (!o.Less(*this) && at < o.at);
        }
        bool Less(const Key& o) const { return std::lexicographical_compare(c, c + 3, o.c, o.c + 3); }
        bool Same(const Key& o) const { return c[0] == o.c[0] && c[1] == o.c[1] && c[2] == o.c[2]; }
    };
    const double vertices = static_cast<double>(cor3.size());
    std::vector<Key> keys(face.size());
    for (size_t i = 0; i < face.size(); ++i) {
        const Item<double>& f = *face[i];
        // One face that does not fit ends the search for the whole model, not just for that face.
        if (f.order != 3) return;
        const double* v = f.value.data;
        // The negated test also turns away an index that is not a number, for which both
        // comparisons are false.
        for (int k = 0; k < 3; ++k)
            if (!(v[k] >= 0.0 && v[k] < vertices)) return;
        // Turning keeps the winding: (5, 2, 9) becomes (2, 9, 5), while the opposite face (9, 2,
        // 5) becomes (2, 5, 9). Faces of opposite turn therefore do not count as copies; their
        // solid angles cancel instead of adding up.
        const int first = v[0] <= v[1] && v[0] <= v[2] ? 0 : (v[1] <= v[2] ? 1 : 2);
        for (int k = 0; k < 3; ++k) keys[i].c[k] = v[(first + k) % 3];
        keys[i].at = i;
    }
    std::sort(keys.begin(), keys.end());
    size_t repeats = 0, run = 0;
    // The loop goes one step past the last key to close the final run; the size check comes first,
    // so that key is not read. Sorted faces A A B B close runs of 2 and 2 and give repeats = 2,
    // while A A B closes runs of 2 and 1 and returns with faceRepeats still 1.
    for (size_t i = 0; i <= keys.size(); ++i) {
        if (i > 0 && (i == keys.size() || !keys[i].Same(keys[i - 1]))) {
            if (repeats == 0) repeats = run;
            if (run != repeats) return;
            run = 0;
        }
        ++run;
    }
    if (repeats < 2) return;
    // The distinct faces in the order the file lists their first copies.
    std::vector<size_t> firsts;
    // All runs have the same length here, so every repeats-th key starts a new one.
    for (size_t i = 0; i < keys.size(); i += repeats) firsts.push_back(keys[i].at);
    std::sort(firsts.begin(), firsts.end());
    for (size_t i : firsts) distinctFaces.push_back(face[i]);
    // Set only once distinctFaces is complete, because a value above 1 makes TestedFaces switch to
    // that list.
    faceRepeats = repeats;
}

// Sums the signed angles of the tested faces. A closed surface listed once gives about 4*pi in
// magnitude from inside and 0 from outside, so the limit of 2*pi lies midway. The corners go
// through the shared member corners, so two calls on one object must not run at the same time.
bool VisualFileObj::PolyhedronContainsPoint3d(const Vect3<double>& p)
{
    double total = 0.0;
    const double vertices = static_cast<double>(cor3.size());
    for (const Reference<Item<double>>& f : TestedFaces()) {
        const Vect3<double>& index = f->value;
        const size_t order = f->order < 3 ? (f->order > 0 ? static_cast<size_t>(f->order) : 0) : 3;
        bool named = true;
        for (size_t k = 0; k < order; ++k) {
            const double i = index.data[k];
            // A face naming a vertex that does not exist adds nothing to the sum; Prepare leaves
            // the same faces out of the tree, which keeps both tests in agreement.
            if (!(i >= 0.0 && i < vertices)) {
                named = false;
                break;
            }
            corners[k] = cor3[static_cast<size_t>(i)]->value;
        }
        if (named) total += PolygonSolidAngle(order, corners, p);
    }
    // Restores the sum over all copies. On an open surface this can matter: 1.2*pi from the
    // distinct faces, each listed twice, becomes 2.4*pi and passes the limit.
    total *= static_cast<double>(faceRepeats);
    return total < -TwoPi || total > TwoPi;
}

bool VisualFileObj::SampleGrid(size_t counts[3], long firsts[3], Vect3<double>& centre, bool report,
                               std::string* why) const
{
    // These values stand for an empty grid and are what the caller gets when there are no vertices
    // or the model is refused.
    for (int k = 0; k < 3; ++k) {
        counts[k] = 0;
        firsts[k] = FirstIndex(0);
    }
    centre.Set(0, 0, 0);
    if (cor3.empty()) return true;
    // A coordinate that is not a number has no place on the lattice (and
    // would leave the extents below undefined).
    for (size_t i = 0; i < cor3.size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(cor3[i]->value.data[k])) {
                if (report) Message("VisualFileObj::Prepare. Vertex %zu has a coordinate that is not finite.\n", i + 1);
                if (why != nullptr) *why = "vertex " + std::to_string(i + 1) + " has a coordinate that is not finite";
                return false;
            }
    Vect3<double> mins, aves, maxs;
    ValueLimits(mins, aves, maxs);
    const Vect3<double> extent = maxs - mins;
    // An extent just below 65536 is still cut down to 65535 samples. The negated comparison also
    // refuses an infinite extent, which finite coordinates can give when their difference
    // overflows.
    for (int k = 0; k < 3; ++k)
        if (!(extent.data[k] < largestCount + 1.0)) {
            if (report)
                Message("VisualFileObj::Prepare. The model spans %g x %g x %g units, more than the lattice holds.\n",
                        extent.data[0], extent.data[1], extent.data[2]);
            if (why != nullptr) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "the model spans %g x %g x %g units, more than the lattice holds (%.0f samples 1.1 apart "
                              "a side)",
                              extent.data[0], extent.data[1], extent.data[2], largestCount);
                *why = text;
            }
            return false;
        }
    for (int k = 0; k < 3; ++k) {
        // The count is the extent in model units with its fraction dropped, not the extent divided
        // by the spacing. An extent of 10.7 gives 10 samples with indices -4 to 5, at -4.4 to 5.5
        // from the centre. An axis shorter than 1 unit gives no samples, and with it an empty
        // lattice.
        counts[k] = static_cast<size_t>(extent.data[k]);
        firsts[k] = FirstIndex(counts[k]);
    }
    centre = (mins + maxs) * 0.5;
    return true;
}

std::string VisualFileObj::LatticeRefusal() const
{
    size_t counts[3];
    long firsts[3];
    Vect3<double> centre;
    std::string why;
    // The result is not needed: why is filled just when the model is refused, and with report
    // false nothing is printed.
    SampleGrid(counts, firsts, centre, false, &why);
    return why;
}

bool VisualFileObj::LatticeBox(int lo[3], int hi[3]) const
{
    size_t counts[3];
    long firsts[3];
    Vect3<double> centre;
    // A model that Prepare refuses has no point.
    const bool usable = SampleGrid(counts, firsts, centre, false);
    // Both bounds are inclusive: 10 samples starting at -4 give -4 to 5. A refused model gets 1 to
    // 0, the same empty range as an axis without samples.
    for (int k = 0; k < 3; ++k) {
        lo[k] = usable ? static_cast<int>(firsts[k]) : 1;
        hi[k] = usable ? static_cast<int>(firsts[k] + static_cast<long>(counts[k])) - 1 : 0;
    }
    return true;
}

bool VisualFileObj::Prepare()
{
    // Cleared before the model is checked, so that a refusal leaves no points or counts of an
    // earlier run behind.
    ixyz.clear();
    nbx = nby = nbz = 0;
    nat_sum = 0;
    preparedByCrossings = false;
    solidAngleSamples = 0;
    exactSumSamples = 0;
    if (cor3.empty()) {
        // A model without vertices counts as prepared, with no points; it is not an error.
        bPrepared = true;
        return bPrepared;
    }
    size_t counts[3];
    long los[3];
    Vect3<double> centre;
    if (!SampleGrid(counts, los, centre, true)) return false;
    // These stay the counts of the whole grid even when a window limits which samples are tested.
    nbx = counts[0];
    nby = counts[1];
    nbz = counts[2];
    const long lox = los[0], loy = los[1], loz = los[2];
    std::vector<double> xs, ys, zs;
    SampleAxis(centre.data[0], nbx, xs, lox);
    SampleAxis(centre.data[1], nby, ys, loy);
    SampleAxis(centre.data[2], nbz, zs, loz);
    // The samples of the window: [from, to) on each axis.
    size_t from[3], to[3];
    for (int k = 0; k < 3; ++k) {
        from[k] = 0;
        to[k] = counts[k];
        if (!windowed) continue;
        // The window's bounds are inclusive lattice indices, hence the + 1 for the open end. With
        // a first index of -4 and 10 samples, a window of 0 to 2 gives the positions 4 up to, but
        // not including, 7.
        const long a = windowLo[k] - los[k], b = windowHi[k] - los[k] + 1;
        from[k] = a <= 0 ? 0 : std::min(static_cast<size_t>(a), counts[k]);
        to[k] = b <= 0 ? 0 : std::min(static_cast<size_t>(b), counts[k]);
        // A window with its bounds reversed becomes an empty range; the iterator pairs below need
        // from not to exceed to.
        if (to[k] < from[k]) to[k] = from[k];
    }
    // Must run before the reference below is taken, since it decides which of the two lists
    // TestedFaces returns.
    FindRepeatedFaces();
    const std::vector<Reference<Item<double>>>& tested = TestedFaces();
    const std::vector<double> rowYs(ys.begin() + static_cast<std::ptrdiff_t>(from[1]),
                                    ys.begin() + static_cast<std::ptrdiff_t>(to[1]));
    const std::vector<double> rowZs(zs.begin() + static_cast<std::ptrdiff_t>(from[2]),
                                    zs.begin() + static_cast<std::ptrdiff_t>(to[2]));

    // The count of crossings where it applies; the solid-angle sum elsewhere
    // and for the samples the count leaves open.
    ClosedMeshCrossings crossings;
    if (!solidAngleOnly && nbx > 0 && !rowYs.empty() && !rowZs.empty()) {
        std::vector<Vect3<double>> positions(cor3.size());
        for (size_t i = 0; i < cor3.size(); ++i) positions[i] = cor3[i]->value;
        std::vector<uint32_t> triangles;
        triangles.reserve(3 * tested.size());
        bool usable = true;
        for (const Reference<Item<double>>& f : tested) {
            if (f->order < 3) continue; // no area
            for (int k = 0; k < 3; ++k) {
                const double i = f->value.data[k];
                // One bad index rules out the crossing count for the whole mesh; the zeros pushed
                // from then on are not used, as Build is then not called.
                if (!(i >= 0.0 && i < static_cast<double>(cor3.size()))) usable = false;
                triangles.push_back(usable ? static_cast<uint32_t>(i) : 0);
            }
        }
        preparedByCrossings = usable && crossings.Build(positions, triangles, rowYs, rowZs);
    }

    // Samples that the count leaves open, and every sample of any other
    // mesh, go to the tree of faces; the exact sum only where its bounds
    // cannot decide.
    SolidAngleTree tree;
    // With solidAngleOnly set neither the tree nor the crossings are built, so every sample goes
    // to the exact sum.
    const bool useTree = !solidAngleOnly && to[0] > from[0] && to[1] > from[1] && to[2] > from[2];
    if (useTree) {
        std::vector<Vect3<double>> triangles;
        triangles.reserve(3 * tested.size());
        const double vertices = static_cast<double>(cor3.size());
        for (const Reference<Item<double>>& f : tested) {
            if (f->order < 3) continue; // subtends nothing
            bool named = true;
            for (int k = 0; k < 3; ++k) {
                const double i = f->value.data[k];
                if (!(i >= 0.0 && i < vertices)) named = false;
            }
            if (!named) continue; // the exact sum skips it too
            for (int k = 0; k < 3; ++k) triangles.push_back(cor3[static_cast<size_t>(f->value.data[k])]->value);
        }
        // The triangles may be the distinct faces only, so the tree is given faceRepeats, the
        // factor the exact sum applies as well.
        tree.Build(triangles, tested.size(), faceRepeats);
    }
    exactSumSamples = 0;

    std::vector<unsigned char> row(nbx);
    Vect3<double> p;
    // z is the outermost loop and x the innermost, so x runs fastest in ixyz. This order also sets
    // the numbering of the points in the listing and the shape file.
    for (size_t iz = from[2]; iz < to[2]; ++iz)
        for (size_t iy = from[1]; iy < to[1]; ++iy) {
            // The crossings were built from the window's rows alone, so y and z are counted from
            // its start; xs and row cover the whole axis and take ix unshifted.
            if (preparedByCrossings) crossings.ClassifyRow(iy - from[1], iz - from[2], xs, row.data());
            for (size_t ix = from[0]; ix < to[0]; ++ix) {
                bool inside;
                if (preparedByCrossings && row[ix] != ClosedMeshCrossings::SampleUndecided) {
                    inside = row[ix] == ClosedMeshCrossings::SampleInside;
                } else {
                    p.Set(xs[ix], ys[iy], zs[iz]);
                    const SolidAngleTree::Answer answer = useTree ? tree.Classify(p) : SolidAngleTree::Undecided;
                    if (answer != SolidAngleTree::Undecided) {
                        inside = answer == SolidAngleTree::Inside;
                    } else {
                        inside = PolyhedronContainsPoint3d(p);
                        ++exactSumSamples;
                    }
                    // Counts the samples settled by the tree as well as those that needed the
                    // exact sum, so exactSumSamples is never the larger of the two.
                    ++solidAngleSamples;
                }
                // The casts to short lose nothing, as SampleGrid allows at most 65535 samples and
                // so indices from -32767 to 32767.
                if (inside)
                    ixyz.push_back(Vect3<short>(static_cast<short>(lox + static_cast<long>(ix)),
                                                static_cast<short>(loy + static_cast<long>(iy)),
                                                static_cast<short>(loz + static_cast<long>(iz))));
            }
        }
    nat_sum = ixyz.size();
    bPrepared = true;
    return bPrepared;
}

bool VisualFileObj::VoxlatWrite(const std::string& FileName)
{
    // The previous file stays as it is until the new one is whole, also when
    // the model is refused below.
    OutputFile out;
    if (!out.Open(FileName)) {
        Message("Cannot open output file %s: %s.\n", FileName.c_str(), out.Reason().c_str());
        return false;
    }
    // Prepare prints the reason for a refusal itself.
    if (!bPrepared && !Prepare()) return false;
    {
        MessageBuffer listing;
        for (size_t i = 0; i < ixyz.size(); ++i) {
            char row[96];
            // The listing numbers the points from 0, whereas the shape file below numbers them
            // from 1.
            char* p = FormatInt(row, static_cast<long long>(i), 7);
            for (int k = 0; k < 3; ++k) {
                *p++ = ' ';
                p = FormatInt(p, ixyz[i].data[k], 5);
            }
            *p++ = '\n';
            listing.Put(row, static_cast<size_t>(p - row));
            listing.Spill();
        }
    }

    // Counts and indices too wide for their columns get a blank of their
    // own, so that the numbers never run together.
    out.Put(">PIPOBJ: point-in-polyhedron: NBX, NBY, NBZ=");
    // The header gives the size of the whole grid, while NAT is the number of points that follow,
    // which a window can reduce.
    out.PutInt(static_cast<long long>(nbx), 4);
    out.PutIntColumn(static_cast<long long>(nby), 4);
    out.PutIntColumn(static_cast<long long>(nbz), 4);
    out.Put('\n');
    out.PutInt(static_cast<long long>(nat_sum), 7);
    out.Put(" = NAT\n");
    const double a1[3] = {1.0, 0.0, 0.0}, a2[3] = {0.0, 1.0, 0.0};
    // The indices are those of the unit lattice.
    const double dx[3] = {1.0, 1.0, 1.0}, x0[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) out.PutFixedColumn(a1[k], 9, 4);
    out.Put(" = A_1 vector\n");
    for (int k = 0; k < 3; ++k) out.PutFixedColumn(a2[k], 9, 4);
    out.Put(" = A_2 vector\n");
    for (int k = 0; k < 3; ++k) out.PutFixedColumn(dx[k], 9, 6);
    out.Put(" = lattice spacings (d_x,d_y,d_z)/d\n");
    for (int k = 0; k < 3; ++k) out.PutFixedColumn(x0[k], 9, 6);
    out.Put(" = lattice offset x0(1-3) = (x_TF,y_TF,z_TF)/d for dipole 0 0 0\n");
    out.Put("     JA  IX  IY  IZ ICOMP(x,y,z)\n");
    for (size_t i = 0; i < ixyz.size(); ++i) {
        out.PutInt(static_cast<long long>(i + 1), 7);
        for (int k = 0; k < 3; ++k) out.PutIntColumn(ixyz[i].data[k], 4);
        // The 7 is the length of the text with its line end and must change along with it.
        out.Put(" 1 1 1\n", 7);
        // A failed write ends the loop early; Close below then decides the result and supplies the
        // reason.
        if (!out.Spill()) break;
    }
    if (!out.Close()) {
        Message("VisualFileObj::VoxlatWrite. Cannot write file %s: %s.\n", FileName.c_str(), out.Reason().c_str());
        return false;
    }
    return true;
}
