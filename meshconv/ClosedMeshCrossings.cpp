#include "meshconv/ClosedMeshCrossings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const double eps = std::numeric_limits<double>::epsilon() * 0.5; // unit round-off
// Bound on the rounding error of a 2-by-2 orientation determinant relative
// to the sum of the magnitudes of its two products (3 eps suffices).
const double orientBound = 4.0 * eps;
// A row closer than this share of the coordinates' size to the line of an
// edge, in the y-z plane, counts as passing next to it.
const double nearShare = 1e-12;

// Orientation of (a, b) seen from q in the y-z plane, with its error bound.
inline double Orient(double ay, double az, double by, double bz, double qy, double qz, double& err)
{
    const double left = (ay - qy) * (bz - qz);
    const double right = (az - qz) * (by - qy);
    err = orientBound * (std::fabs(left) + std::fabs(right));
    return left - right;
}

// Exact error-free transformations: a + b = s + e, a * b = p + e.
inline void TwoSum(double a, double b, double& sum, double& err)
{
    sum = a + b;
    const double bv = sum - a;
    const double av = sum - bv;
    err = (a - av) + (b - bv);
}
inline void TwoProduct(double a, double b, double& product, double& err)
{
    product = a * b;
    err = std::fma(a, b, -product);
}

// The exact sign of the orientation, for the cases the filter leaves open.
// The determinant is a sum of six products of the coordinates; each product
// splits exactly into two doubles, and the twelve are summed exactly into a
// nonoverlapping expansion whose most significant component has the sign of
// the sum. (Exact unless a product underflows, far below any model's scale.)
int ExactOrientSign(double ay, double az, double by, double bz, double qy, double qz)
{
    const double factors[6][2] = {{ay, bz}, {-az, by}, {az, qy}, {-ay, qz}, {qz, by}, {-qy, bz}};
    double h[12];
    int n = 0;
    for (const auto& f : factors) {
        double parts[2];
        TwoProduct(f[0], f[1], parts[1], parts[0]);
        for (double q : parts) {
            for (int i = 0; i < n; ++i) TwoSum(q, h[i], q, h[i]);
            h[n++] = q;
        }
    }
    for (int i = n - 1; i >= 0; --i)
        if (h[i] != 0.0) return h[i] > 0.0 ? 1 : -1;
    return 0;
}

// Sign of the orientation of (a, b) seen from the row point moved by an
// infinitely small (d1, d2), d2 much smaller than d1. The moved row passes
// through no edge and no vertex, and every triangle sees the same move, so
// the triangles that share an edge agree on which side the row passes; the
// count of crossings then is the winding number of every sample not on the
// surface. A zero is left only for an edge along x (a and b projected onto
// one point), whose triangles the moved row does not cross.
inline int OrientSign(double w, double err, double ay, double az, double by, double bz, double qy, double qz)
{
    if (w > err) return 1;
    if (w < -err) return -1;
    const int exact = ExactOrientSign(ay, az, by, bz, qy, qz);
    if (exact != 0) return exact;
    // The orientation grows by d1 (az - bz) + d2 (by - ay).
    if (az != bz) return az > bz ? 1 : -1;
    if (by != ay) return by > ay ? 1 : -1;
    return 0;
}

// Joins vertices of equal coordinates: the id of each position is the
// smallest index holding the same coordinates.
bool Weld(const std::vector<Vect3<double>>& positions, std::vector<uint32_t>& id)
{
    const size_t n = positions.size();
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(positions[i].data[k])) return false;
        order[i] = static_cast<uint32_t>(i);
    }
    auto less = [&](uint32_t a, uint32_t b) {
        if (positions[a] < positions[b]) return true;
        if (positions[b] < positions[a]) return false;
        return a < b;
    };
    std::sort(order.begin(), order.end(), less);
    id.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = order[i];
        id[v] = (i > 0 && positions[order[i - 1]] == positions[v]) ? id[order[i - 1]] : v;
    }
    return true;
}

} // namespace

bool ClosedMeshCrossings::Build(const std::vector<Vect3<double>>& positions, const std::vector<uint32_t>& triangles,
                                const std::vector<double>& ys, const std::vector<double>& zs)
{
    tris.clear();
    rowStart.clear();
    rowTris.clear();
    undecidedRows = 0;
    if (positions.size() >= std::numeric_limits<uint32_t>::max()) return false;
    std::vector<uint32_t> id;
    if (!Weld(positions, id)) return false;

    // Directed edges of the triangles with three distinct corners; the others
    // have no area and add nothing to either count.
    std::vector<uint64_t> edges;
    std::vector<uint32_t> kept;
    edges.reserve(triangles.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = id[triangles[t]], b = id[triangles[t + 1]], c = id[triangles[t + 2]];
        if (a == b || b == c || c == a) continue;
        const uint32_t corner[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) edges.push_back(static_cast<uint64_t>(corner[k]) << 32 | corner[(k + 1) % 3]);
        kept.push_back(static_cast<uint32_t>(t));
    }
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i + 1 < edges.size() && edges[i] == edges[i + 1]) return false; // an edge used twice the same way
        const uint64_t reverse = (edges[i] & 0xffffffffu) << 32 | edges[i] >> 32;
        if (!std::binary_search(edges.begin(), edges.end(), reverse)) return false; // open or turned
    }

    tris.resize(kept.size());
    for (size_t k = 0; k < kept.size(); ++k)
        for (int c = 0; c < 3; ++c) {
            const Vect3<double>& p = positions[triangles[kept[k] + c]];
            tris[k].x[c] = p.data[0];
            tris[k].y[c] = p.data[1];
            tris[k].z[c] = p.data[2];
        }
    for (Triangle& t : tris) {
        // How fast x changes over the triangle's plane per unit in y or z.
        const double ay = t.y[1] - t.y[0], az = t.z[1] - t.z[0], ax = t.x[1] - t.x[0];
        const double by = t.y[2] - t.y[0], bz = t.z[2] - t.z[0], bx = t.x[2] - t.x[0];
        const double nX = ay * bz - az * by, nY = az * bx - ax * bz, nZ = ax * by - ay * bx;
        t.slope = nX != 0.0 ? (std::fabs(nY) + std::fabs(nZ)) / std::fabs(nX) : std::numeric_limits<double>::infinity();
    }

    // Rows met by each triangle: the samples within its y-z extent (closed),
    // found twice, to count and then to fill.
    ny = ys.size();
    const size_t rows = ys.size() * zs.size();
    rowStart.assign(rows + 1, 0);
    ysRow = ys;
    zsRow = zs;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint32_t> fill;
        if (pass == 1) {
            uint64_t entries = 0;
            for (size_t r = 0; r < rows; ++r) {
                entries += rowStart[r + 1];
                // More meetings than the index type holds: leave it to the sum.
                if (entries > std::numeric_limits<uint32_t>::max()) return false;
                rowStart[r + 1] = static_cast<uint32_t>(entries);
            }
            rowTris.assign(rowStart[rows], 0);
            fill.assign(rowStart.begin(), rowStart.end() - 1);
        }
        for (size_t k = 0; k < tris.size(); ++k) {
            const Triangle& t = tris[k];
            const double y0 = std::min({t.y[0], t.y[1], t.y[2]}), y1 = std::max({t.y[0], t.y[1], t.y[2]});
            const double z0 = std::min({t.z[0], t.z[1], t.z[2]}), z1 = std::max({t.z[0], t.z[1], t.z[2]});
            const size_t iy0 = std::lower_bound(ys.begin(), ys.end(), y0) - ys.begin();
            const size_t iy1 = std::upper_bound(ys.begin(), ys.end(), y1) - ys.begin();
            const size_t iz0 = std::lower_bound(zs.begin(), zs.end(), z0) - zs.begin();
            const size_t iz1 = std::upper_bound(zs.begin(), zs.end(), z1) - zs.begin();
            for (size_t iz = iz0; iz < iz1; ++iz)
                for (size_t iy = iy0; iy < iy1; ++iy) {
                    const size_t r = iz * ny + iy;
                    if (pass == 0)
                        ++rowStart[r + 1];
                    else
                        rowTris[fill[r]++] = static_cast<uint32_t>(k);
                }
        }
    }
    return true;
}

// The row may pass next to an edge or a vertex of the triangle without
// crossing it, where the surface folds over as seen along x (the triangles of
// the edge lie on one side of it): a sample there may lie on the surface with
// no crossing near it. The samples within reach of such a point of the
// triangle are left to the sum. Where the row crosses next to the edge, the
// same samples are left open by the crossing's own bound already.
void ClosedMeshCrossings::MarkNearEdges(const Triangle& t, const double w[3], double qy, double qz,
                                        const std::vector<double>& xs, unsigned char* result) const
{
    for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        const double dy = t.y[b] - t.y[a], dz = t.z[b] - t.z[a];
        const double reach = nearShare * (std::fabs(qy) + std::fabs(qz) + std::fabs(dy) + std::fabs(dz));
        const double length2 = dy * dy + dz * dz;
        // The distance from the edge's line is |w| over the edge's length.
        if (w[k] * w[k] > reach * reach * length2) continue;
        // The point of the edge next to the row, by its share s along the edge.
        double s = 0.0;
        if (length2 > 0.0) s = ((qy - t.y[a]) * dy + (qz - t.z[a]) * dz) / length2;
        double xlo, xhi;
        if (length2 == 0.0) { // an edge along x: all of it
            const double ey = qy - t.y[a], ez = qz - t.z[a];
            if (ey * ey + ez * ez > reach * reach) continue;
            xlo = std::min(t.x[a], t.x[b]);
            xhi = std::max(t.x[a], t.x[b]);
        } else {
            if (s < 0.0 || s > 1.0) {
                const int end = s < 0.0 ? a : b;
                const double ey = qy - t.y[end], ez = qz - t.z[end];
                if (ey * ey + ez * ez > reach * reach) continue; // next to the line, away from the edge
                s = s < 0.0 ? 0.0 : 1.0;
            }
            xlo = xhi = t.x[a] + s * (t.x[b] - t.x[a]);
        }
        // The triangle's points within reach of the row lie within
        // reach * (1 + 2 slope) of that point along x, and within its extent.
        const double x0 = std::min({t.x[0], t.x[1], t.x[2]}), x1 = std::max({t.x[0], t.x[1], t.x[2]});
        const double pad = 8.0 * eps * (std::fabs(x0) + std::fabs(x1));
        const double spread = std::isinf(t.slope) ? t.slope : reach * (1.0 + 2.0 * t.slope) + pad;
        xlo = std::max(xlo - spread, x0 - pad);
        xhi = std::min(xhi + spread, x1 + pad);
        const size_t lo = std::lower_bound(xs.begin(), xs.end(), xlo) - xs.begin();
        const size_t hi = std::upper_bound(xs.begin(), xs.end(), xhi) - xs.begin();
        for (size_t i = lo; i < hi; ++i) result[i] = SampleUndecided;
    }
}

void ClosedMeshCrossings::ClassifyRow(size_t iy, size_t iz, const std::vector<double>& xs, unsigned char* result)
{
    const size_t nx = xs.size();
    std::memset(result, SampleOutside, nx);
    const size_t r = iz * ny + iy;
    const uint32_t first = rowStart[r], last = rowStart[r + 1];
    if (first == last) return;
    if (diff.size() < nx + 1) diff.resize(nx + 1);
    std::fill(diff.begin(), diff.begin() + static_cast<long>(nx) + 1, 0);
    const double qy = ysRow[iy], qz = zsRow[iz];
    int total = 0;

    for (uint32_t e = first; e < last; ++e) {
        const Triangle& t = tris[rowTris[e]];
        // w[k]: orientation of the edge opposite corner k, seen from the row.
        double err[3];
        double w[3];
        w[0] = Orient(t.y[1], t.z[1], t.y[2], t.z[2], qy, qz, err[0]);
        w[1] = Orient(t.y[2], t.z[2], t.y[0], t.z[0], qy, qz, err[1]);
        w[2] = Orient(t.y[0], t.z[0], t.y[1], t.z[1], qy, qz, err[2]);
        const int s0 = OrientSign(w[0], err[0], t.y[1], t.z[1], t.y[2], t.z[2], qy, qz);
        const int s1 = OrientSign(w[1], err[1], t.y[2], t.z[2], t.y[0], t.z[0], qy, qz);
        const int s2 = OrientSign(w[2], err[2], t.y[0], t.z[0], t.y[1], t.z[1], qy, qz);
        const bool crossed = s0 != 0 && s0 == s1 && s0 == s2;
        MarkNearEdges(t, w, qy, qz, xs, result);
        if (!crossed) continue; // the row passes beside the triangle
        const int sign = s0;
        // The crossing as the weighted mean of the corners' x; its error
        // follows from the errors of the weights.
        const double sum = w[0] + w[1] + w[2];
        const double dx1 = t.x[1] - t.x[0], dx2 = t.x[2] - t.x[0];
        const double xc = t.x[0] + (w[1] * dx1 + w[2] * dx2) / sum;
        const double spread = std::max(std::fabs(dx1), std::fabs(dx2));
        const double weightErr = err[0] + err[1] + err[2] + 4.0 * eps * std::fabs(sum);
        const double margin = std::fabs(sum) - weightErr;
        double tol = 8.0 * eps * (std::fabs(t.x[0]) + spread);
        tol += margin > 0.0 ? 4.0 * weightErr * spread / margin : std::numeric_limits<double>::infinity();

        // Samples within tol of the crossing are left to the caller; those
        // beyond it have passed the crossing.
        const size_t lo = std::lower_bound(xs.begin(), xs.end(), xc - tol) - xs.begin();
        const size_t hi = std::upper_bound(xs.begin(), xs.end(), xc + tol) - xs.begin();
        for (size_t i = lo; i < hi; ++i) result[i] = SampleUndecided;
        diff[hi] += sign;
        total += sign;
    }
    if (total != 0) { // cannot happen on a closed surface; keep the reference then
        std::memset(result, SampleUndecided, nx);
        ++undecidedRows;
        return;
    }
    int winding = 0;
    for (size_t i = 0; i < nx; ++i) {
        winding += diff[i];
        if (result[i] != SampleUndecided) result[i] = winding != 0 ? SampleInside : SampleOutside;
    }
}
