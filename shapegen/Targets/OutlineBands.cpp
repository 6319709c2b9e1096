#include "shapegen/Targets/OutlineBands.h"

#include <algorithm>
#include <cmath>

void OutlineBands::Clear()
{
    corner.clear();
    start.clear();
    edges.clear();
    bands = 0;
}

size_t OutlineBands::Band(double y) const
{
    // Monotone in y: an edge listed from the band of its lower to that of
    // its upper end is in the band of every y between them.
    const double b = std::floor((y - low) / step);
    if (!(b > 0)) return 0;
    return b >= static_cast<double>(bands - 1) ? bands - 1 : static_cast<size_t>(b);
}

void OutlineBands::Build(const std::vector<Vect2<double>>& vert)
{
    Clear();
    const size_t n = vert.size();
    if (n < 2) return;
    double lo = vert[0][1], hi = vert[0][1];
    for (const Vect2<double>& v : vert) {
        if (!std::isfinite(v[0]) || !std::isfinite(v[1])) return; // pnpoly's own answer stands
        lo = std::min(lo, v[1]);
        hi = std::max(hi, v[1]);
    }
    corner = vert;
    corner.push_back(vert[0]);
    low = lo;
    // Counted, then filled: each edge in every band from its lower end's to
    // its upper end's. Outlines of many tall edges get fewer bands, so that
    // the lists stay within a few entries an edge.
    std::vector<std::uint32_t> count;
    for (bands = std::max<size_t>(1, n / 2);; bands = std::max<size_t>(1, bands / 4)) {
        step = hi > lo ? (hi - lo) / static_cast<double>(bands) : 1;
        size_t total = 0;
        for (size_t i = 0; i < n; ++i) {
            const double a = corner[i][1], b = corner[i + 1][1];
            total += Band(std::max(a, b)) - Band(std::min(a, b)) + 1;
        }
        if (total <= 8 * n || bands == 1) break;
    }
    count.assign(bands + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const double a = corner[i][1], b = corner[i + 1][1];
        for (size_t k = Band(std::min(a, b)), last = Band(std::max(a, b)); k <= last; ++k) ++count[k + 1];
    }
    start.assign(bands + 1, 0);
    for (size_t k = 0; k < bands; ++k) start[k + 1] = start[k] + count[k + 1];
    edges.resize(start[bands]);
    std::vector<std::uint32_t> at(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        const double a = corner[i][1], b = corner[i + 1][1];
        for (size_t k = Band(std::min(a, b)), last = Band(std::max(a, b)); k <= last; ++k)
            edges[at[k]++] = static_cast<std::uint32_t>(i);
    }
}

bool OutlineBands::Inside(double x, double y) const
{
    const size_t b = Band(y);
    bool c = false;
    for (std::uint32_t e = start[b]; e < start[b + 1]; ++e) {
        // pnpoly's edge (i, j) with j the point before i: here j = corner[k]
        // and i = corner[k + 1], asked in pnpoly's own arithmetic.
        const size_t k = edges[e];
        const double xi = corner[k + 1][0], yi = corner[k + 1][1];
        const double xj = corner[k][0], yj = corner[k][1];
        if ((yi >= y) != (yj >= y) && x <= (xj - xi) * (y - yi) / (yj - yi) + xi) c = !c;
    }
    return c;
}
