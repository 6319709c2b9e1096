#include "shapegen/Targets/Envelope.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "shapegen/Figures/DataFile.h"

REGISTER_FIGURE(Envelope)

namespace {

// A node number truncated toward zero; numbers beyond the int range name no
// node either way and are held at its ends (one above the lowest, so that
// turning 1-based numbers into 0-based ones cannot overflow).
int NodeNumber(double v)
{
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN + 1)) return INT_MIN + 1;
    return static_cast<int>(v);
}

// The cubic Bernstein polynomials at t.
Vect4<double> Bernstein(double t)
{
    const double s = 1 - t;
    return Vect4<double>(s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t);
}

} // namespace

Envelope::Envelope() {}

Envelope::~Envelope() {}

bool Envelope::Load()
{
    nodes.clear();
    rects.clear();
    neigh.clear();
    DataFile file(fileName.c_str(), "Envelope::Load");
    if (!file.IsOpen()) return false;
    const char* name = fileName.c_str();
    char line[MaxLineLength + 1];
    std::vector<bool> refusedNode; // by node index
    std::vector<size_t> patchLine; // file line of each patch read
    bool inPatches = false, ok = true, tooLong = false;
    while (file.NextLine(line, sizeof(line), tooLong)) {
        const size_t lineNo = file.LineNumber();
        if (line[0] == '*') {
            inPatches = true;
            continue;
        }
        if (!tooLong && BlankLine(line)) continue;
        if (tooLong) {
            Message("Envelope::Load. Line %zu of file %s is longer than %zu characters.\n", lineNo, name,
                    MaxLineLength);
            ok = false;
        }
        if (inPatches) {
            double v[16];
            if (tooLong) continue;
            if (FiniteNumbersOfLine(line, v, 16) < 16) {
                Message("Envelope::Load. Line %zu of file %s does not hold sixteen node numbers.\n", lineNo, name);
                ok = false;
                continue;
            }
            Matc4<int> patch;
            for (size_t k = 0; k < 16; ++k) patch.GetLA(k) = NodeNumber(v[k]);
            rects.push_back(patch);
            patchLine.push_back(lineNo);
        } else {
            double v[3] = {0, 0, 0};
            const bool good = !tooLong && FiniteNumbersOfLine(line, v, 3) == 3;
            if (!tooLong && !good) {
                Message("Envelope::Load. Line %zu of file %s does not hold three coordinates.\n", lineNo, name);
                ok = false;
            }
            // A refused node keeps its number, so that the later ones keep
            // theirs; no patch that is kept uses it.
            if (!good) v[0] = v[1] = v[2] = 0;
            nodes.push_back(Vect3<double>(v[0], v[1], v[2]));
            refusedNode.push_back(!good);
        }
    }

    // Numbers count from 1 unless some patch holds a 0.
    bool zeroBased = false;
    for (const Matc4<int>& patch : rects)
        for (size_t k = 0; k < 16; ++k)
            if (patch.GetLA(k) == 0) zeroBased = true;
    const int shown = zeroBased ? 0 : 1;
    size_t kept = 0;
    for (size_t p = 0; p < rects.size(); ++p) {
        Matc4<int>& patch = rects[p];
        if (!zeroBased) patch.Decrement();
        bool good = true;
        for (size_t k = 0; k < 16 && good; ++k) {
            const int i = patch.GetLA(k);
            if (i < 0 || static_cast<size_t>(i) >= nodes.size()) {
                Message("Envelope::Load. Patch on line %zu of file %s names node %d, which is not in the list "
                        "of %zu nodes.\n",
                        patchLine[p], name, i + shown, nodes.size());
                good = false;
            } else if (refusedNode[static_cast<size_t>(i)]) {
                Message("Envelope::Load. Patch on line %zu of file %s names node %d, whose line was refused.\n",
                        patchLine[p], name, i + shown);
                good = false;
            }
        }
        if (good) {
            // The samples of a patch grow as the square of its size.
            rects[kept] = patch;
            const double size = GetPatchSize(kept);
            if (!(size <= MaxPatchSize)) {
                Message("Envelope::Load. Patch on line %zu of file %s spans %g units, more than %g.\n", patchLine[p],
                        name, size, MaxPatchSize);
                good = false;
            }
        }
        if (good)
            rects[kept++] = patch;
        else
            ok = false;
    }
    rects.resize(kept);
    if (rects.empty()) {
        Message("Envelope::Load. File %s holds no patch.\n", name);
        return false;
    }
    return ok;
}

double Envelope::GetPatchSize(size_t np) const
{
    double mi = 1e12, ma = -1e12;
    const Matc4<int>& patch = rects[np];
    for (size_t k = 0; k < 16; ++k) {
        const Vect3<double>& node = nodes[static_cast<size_t>(patch.GetLA(k))];
        mi = min_(mi, node.MinComponent());
        ma = max_(ma, node.MaxComponent());
    }
    return ma - mi;
}

void Envelope::PrepareNeighbours()
{
    // One record per patch edge: (smaller corner, larger corner, edge, patch).
    // Sorted, the two sides of a shared edge lie next to each other.
    std::vector<Vect4<int>> edges;
    edges.reserve(4 * rects.size());
    for (size_t p = 0; p < rects.size(); ++p) {
        const Matc4<int>& r = rects[p];
        const int corner[4] = {r.Data(0, 0), r.Data(0, 3), r.Data(3, 3), r.Data(3, 0)};
        for (int e = 0; e < 4; ++e) {
            const int a = corner[e], b = corner[(e + 1) % 4];
            edges.push_back(Vect4<int>(std::min(a, b), std::max(a, b), e, static_cast<int>(p)));
        }
    }
    std::sort(edges.begin(), edges.end());
    neigh.assign(rects.size(), Vect4<int>(-1, -1, -1, -1));
    for (size_t k = 0; k + 1 < edges.size();) {
        const Vect4<int>& a = edges[k];
        const Vect4<int>& b = edges[k + 1];
        if (a[0] == b[0] && a[1] == b[1]) {
            neigh[static_cast<size_t>(a[3])][static_cast<size_t>(a[2])] = b[3];
            neigh[static_cast<size_t>(b[3])][static_cast<size_t>(b[2])] = a[3];
            k += 2;
        } else {
            k += 1;
        }
    }
}

void Envelope::BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    if (rects.empty()) return;
    PrepareNeighbours();
    const double radius = param[Thickness];
    for (size_t np = 0; np < rects.size(); ++np) {
        // m[c](j, i) is coordinate c of node (i, j): the row index of the
        // patch goes with v, the column index with u.
        Matc4<double> m[3];
        for (size_t i = 0; i < 4; ++i)
            for (size_t j = 0; j < 4; ++j) {
                const Vect3<double>& node = nodes[static_cast<size_t>(rects[np].Data(i, j))];
                for (size_t c = 0; c < 3; ++c) m[c].Data(j, i) = node[c];
            }
        // Samples far from the limits are stepped over without being
        // computed, so that a patch much larger than the target costs what
        // its part within the limits costs. A surface point moves by at most
        // speedU[c] (speedV[c]) along coordinate c per unit of u (v); margin
        // covers the rounding of the sums.
        Vect3<double> speedU, speedV;
        double largest = 0;
        for (size_t c = 0; c < 3; ++c)
            for (size_t a = 0; a < 4; ++a)
                for (size_t b = 0; b < 4; ++b) {
                    largest = std::max(largest, std::fabs(m[c].Data(a, b)));
                    if (a < 3) speedU[c] = std::max(speedU[c], 3 * std::fabs(m[c].Data(a + 1, b) - m[c].Data(a, b)));
                    if (b < 3) speedV[c] = std::max(speedV[c], 3 * std::fabs(m[c].Data(a, b + 1) - m[c].Data(a, b)));
                }
        const double margin = 1e-9 * (1 + largest);
        // How many samples of step `step` lie within `distance` of travel at
        // `speed` (at least the sample itself).
        const auto samplesWithin = [margin](double distance, double speed, double step) {
            const double n = std::floor((distance - margin) / (speed * step));
            return n >= 1 ? n : 1.0;
        };
        // The largest distance by which the box of the values lies beyond the
        // limits along one coordinate, per unit of speed; 0 when within.
        const auto skipOf = [&](const Vect3<double>& lo, const Vect3<double>& hi, const Vect3<double>& speed,
                                double step) {
            double skip = 1;
            for (size_t c = 0; c < 3; ++c) {
                const double beyond = std::max(minn[c] - hi[c], lo[c] - maxx[c]);
                if (beyond > margin) skip = std::max(skip, samplesWithin(beyond, speed[c], step));
            }
            return skip;
        };
        const double step = 1 / GetPatchSize(np);
        for (double ku = 0;;) {
            const double u = ku == 0 ? 0 : ku * step;
            if (!(u <= 1)) break;
            const Vect4<double> bu = Bernstein(u);
            // The row's control points (its curve in v lies within them).
            Vect3<double> lo(HUGE_VAL, HUGE_VAL, HUGE_VAL), hi(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
            for (size_t c = 0; c < 3; ++c)
                for (size_t b = 0; b < 4; ++b) {
                    double r = 0;
                    for (size_t a = 0; a < 4; ++a) r += bu[a] * m[c].Data(a, b);
                    lo[c] = std::min(lo[c], r);
                    hi[c] = std::max(hi[c], r);
                }
            double skipU = skipOf(lo, hi, speedU, step);
            if (skipU == 1) {
                for (double kv = 0;;) {
                    const double v = kv == 0 ? 0 : kv * step;
                    if (!(v <= 1)) break;
                    const Vect4<double> bv = Bernstein(v);
                    Vect3<double> point;
                    for (size_t c = 0; c < 3; ++c) point[c] = bu.Scalar(m[c] * bv);
                    double skipV = 1;
                    if (IsPointInsideLimits(point, minn, maxx))
                        Circulate(point, radius);
                    else
                        skipV = skipOf(point, point, speedV, step);
                    // Beyond 2^53 samples the parameter no longer advances.
                    if (!(kv + skipV > kv)) break;
                    kv += skipV;
                }
            }
            if (!(ku + skipU > ku)) break;
            ku += skipU;
        }
    }
}

LatticeBounds Envelope::OwnBounds() const
{
    Vect3<double> lo, hi;
    bool any = false;
    for (const Matc4<int>& r : rects)
        for (size_t i = 0; i < 4; ++i)
            for (size_t j = 0; j < 4; ++j) {
                const Vect3<double>& node = nodes[static_cast<size_t>(r.Data(i, j))];
                if (!any) lo = hi = node;
                lo.Min(node);
                hi.Max(node);
                any = true;
            }
    if (!any) return LatticeBounds::Empty();
    // The surface points are weighted sums of the nodes: room for rounding.
    Vect3<double> room;
    for (size_t k = 0; k < 3; ++k) room[k] = 1e-9 * (1 + std::fabs(lo[k]) + std::fabs(hi[k]));
    return BallsBox(lo - room, hi + room, param[Thickness]);
}
