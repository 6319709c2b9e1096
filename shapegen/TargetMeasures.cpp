/*
 * Measures the geometry of a completed target (volume, moments, shadows, surface areas) and prints
 * the results as text or JSON. MeasureTarget checks the request, fills one Occupancy grid that the
 * later steps share read-only, and then runs sizing, moments, areas and shadows on a local result.
 * Cell volume and total volume must be set before sizing and moments, which divide by or multiply
 * with them. The smooth surface and the shadows run in parallel with buffers held per worker.
 * InfoText and InfoJson only format a finished TargetMeasures, so they can be called in either
 * order.
 */
#include "shapegen/TargetMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/ParallelFor.h"
#include "General/Threads.h"
#include "shapegen/AbstractTarget.h"

// Both reports print this text, so it has to change together with gaussNodes, azimuths and the
// pixel size set in ShadowCaster.
const char* const ShadowQuadrature =
    "8-point Gauss-Legendre in cos(theta) over the half sphere x 16 equal azimuths, rasterized at 1/8 dipole";

namespace {

// Opposite directions cast the same shadow, so half the sphere is enough: 8 x 16 = 128 directions.
const int gaussNodes = 8;
const int azimuths = 16;

// The dipoles' occupancy on their box widened by `pad` sites on every side
// (z fastest), with the points and the spacings it came from.
class Occupancy {
public:
    // The padding must be at least 1 for the neighbour lookups and 3 for SmoothArea. Points are
    // copied out, so the target is not read again after construction.
    Occupancy(const AbstractTarget& target, int padding) : pad(padding)
    {
        AbstractTarget& t = const_cast<AbstractTarget&>(target); // the accessors are not const
        spacing = t.Dx();
        offset = t.X0();
        const size_t n = t.Nat0();
        points.reserve(n);
        for (size_t i = 0; i < n; ++i) points.push_back(t.GetIxyz(i));
        for (size_t k = 0; k < 3; ++k) {
            lo[k] = 0;
            size[k] = 1;
        }
        // Without points cells stays empty and At must not be called. The users either loop over
        // points, which then does nothing, or return first.
        if (points.empty()) return;
        int hi[3];
        for (size_t k = 0; k < 3; ++k) lo[k] = hi[k] = points[0][k];
        for (const Vect3<short int>& p : points)
            for (size_t k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], static_cast<int>(p[k]));
                hi[k] = std::max(hi[k], static_cast<int>(p[k]));
            }
        for (size_t k = 0; k < 3; ++k) {
            lo[k] -= pad;
            // lo has already moved down by pad, so one more pad covers the upper side. Points 2..5
            // with pad 3 give lo = -1 and size 10, that is sites -1..8.
            size[k] = hi[k] - lo[k] + 1 + pad;
        }
        cells.assign(static_cast<size_t>(size[0]) * size[1] * size[2], 0);
        for (const Vect3<short int>& p : points) cells[Address(p[0], p[1], p[2])] = 1;
    }

    // There is no range check: coordinates must lie in the padded box, since one below lo would
    // wrap to a huge unsigned index. The layout, z fastest and then y, is also what SmoothArea
    // relies on when it indexes cells directly.
    size_t Address(int x, int y, int z) const
    {
        return (static_cast<size_t>(x - lo[0]) * size[1] + static_cast<size_t>(y - lo[1])) * size[2] +
               static_cast<size_t>(z - lo[2]);
    }
    bool At(int x, int y, int z) const { return cells[Address(x, y, z)] != 0; }
    // The lattice offset is added before scaling, so it is counted in lattice units and the result
    // is in the units of the spacing.
    Vect3<double> Centre(const Vect3<short int>& p) const
    {
        return Vect3<double>((offset[0] + p[0]) * spacing[0], (offset[1] + p[1]) * spacing[1],
                             (offset[2] + p[2]) * spacing[2]);
    }

    int pad;
    Vect3<double> spacing, offset;
    std::vector<Vect3<short int>> points;
    int lo[3], size[3];
    std::vector<unsigned char> cells;
};

// The pairs follow the axes x, y, z, so that entry k belongs to axis k / 2. AreasOf uses this to
// pick the face area.
const int neighbours[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

// The shadow of a union of boxes: each box projects to a zonotope of the
// three projected edges; a pixel centre lies inside it when it lies within
// the box's half-width across every edge's normal.
class ShadowCaster {
public:
    // Keeps the centres of the exposed cells alone, which shortens the loops in Area: a solid 3 x
    // 3 x 3 cube keeps 26 of its 27 cells. The occupancy is not referenced afterwards.
    explicit ShadowCaster(const Occupancy& occ) : spacing(occ.spacing)
    {
        // Only cells with an empty neighbour can cast the outline: a line
        // through the body leaves it through an exposed face.
        for (const Vect3<short int>& p : occ.points) {
            bool exposed = false;
            for (const auto& d : neighbours) exposed = exposed || !occ.At(p[0] + d[0], p[1] + d[1], p[2] + d[2]);
            if (exposed) centres.push_back(occ.Centre(p));
        }
        // The smallest spacing sets the pixel, so even the thinnest side of a cell spans eight
        // pixels when seen face on.
        pixel = std::min(spacing[0], std::min(spacing[1], spacing[2])) / 8.0;
    }

    size_t Exposed() const { return centres.size(); }

    // raster: the caller's scratch, one bit a pixel.
    double Area(Vect3<double> u, std::vector<uint64_t>& raster) const
    {
        if (centres.empty()) return 0.0;
        // The direction may have any length but must be nonzero and finite, as it is divided by
        // its length here.
        u /= u.Mod();
        // Crossing u with the axis it is least aligned with keeps e1 well away from zero length.
        // The smallest component of a unit vector is at most 0.577, so the product has length at
        // least 0.816.
        size_t least = 0;
        for (size_t k = 1; k < 3; ++k)
            if (std::fabs(u[k]) < std::fabs(u[least])) least = k;
        Vect3<double> axis(0.0, 0.0, 0.0);
        axis.data[least] = 1.0;
        Vect3<double> e1 = u * axis;
        e1 /= e1.Mod();
        // The product of two perpendicular unit vectors already has unit length, so e2 needs no
        // normalizing. Together e1 and e2 span the plane of the shadow.
        const Vect3<double> e2 = u * e1;
        double g[3][2], normal[3][2], width[3];
        double half[2] = {0.0, 0.0};
        int normals = 0;
        // g holds the three cell edges projected on that plane, and half the half-sides of the
        // rectangle around one cell's shadow. All cells share these numbers because they differ
        // only by a shift.
        for (size_t k = 0; k < 3; ++k) {
            g[k][0] = spacing[k] * e1[k];
            g[k][1] = spacing[k] * e2[k];
            half[0] += 0.5 * std::fabs(g[k][0]);
            half[1] += 0.5 * std::fabs(g[k][1]);
        }
        // Each projected edge gives one pair of parallel sides of the shadow, and width is the
        // distance from its centre to those sides. With unit spacings seen along z, the z edge
        // shrinks to a point and is skipped, and the other two give widths of 0.5: a unit square.
        for (size_t k = 0; k < 3; ++k) {
            const double length = std::hypot(g[k][0], g[k][1]);
            if (length < 1e-12 * spacing[k]) continue; // the edge projects to a point
            normal[normals][0] = -g[k][1] / length;
            normal[normals][1] = g[k][0] / length;
            width[normals] = 0.0;
            for (size_t j = 0; j < 3; ++j)
                width[normals] += 0.5 * std::fabs(normal[normals][0] * g[j][0] + normal[normals][1] * g[j][1]);
            ++normals;
        }
        double mins[2] = {HUGE_VAL, HUGE_VAL}, maxs[2] = {-HUGE_VAL, -HUGE_VAL};
        std::vector<double> st(2 * centres.size());
        for (size_t i = 0; i < centres.size(); ++i) {
            st[2 * i] = centres[i].Scalar(e1);
            st[2 * i + 1] = centres[i].Scalar(e2);
            for (size_t k = 0; k < 2; ++k) {
                mins[k] = std::min(mins[k], st[2 * i + k]);
                maxs[k] = std::max(maxs[k], st[2 * i + k]);
            }
        }
        // Pixel centres at odd multiples of half a pixel from a multiple of
        // the pixel, so that they never fall on a cell edge of an axis view.
        double origin[2];
        size_t count[2];
        for (size_t k = 0; k < 2; ++k) {
            // The raster starts on a multiple of the pixel with at least one spare pixel before
            // the shadow. With a pixel of 0.125 and a lower edge at -0.5 the origin is -0.625, so
            // the nearest pixel centres, -0.5625 and -0.4375, lie on either side of the edge.
            origin[k] = (std::floor((mins[k] - half[k]) / pixel) - 1.0) * pixel;
            count[k] = static_cast<size_t>(std::ceil((maxs[k] + half[k] - origin[k]) / pixel)) + 2;
        }
        // Every row starts on a new 64-bit word: 70 pixels take two words. The bit of column b is
        // then found from b alone.
        const size_t words = (count[1] + 63) / 64; // a row of pixels
        // The buffer is reused between directions, and assign also clears the bits the previous
        // one left.
        raster.assign(count[0] * words, 0);
        for (size_t i = 0; i < centres.size(); ++i) {
            const double s = st[2 * i], t = st[2 * i + 1];
            // Pixel a has its centre at origin + (a + 0.5) * pixel. Solving for a gives the -0.5,
            // with ceil and floor keeping just the centres inside the cell's rectangle.
            const long i0 = std::max(0L, static_cast<long>(std::ceil((s - half[0] - origin[0]) / pixel - 0.5)));
            const long i1 = std::min(static_cast<long>(count[0]) - 1,
                                     static_cast<long>(std::floor((s + half[0] - origin[0]) / pixel - 0.5)));
            const long j0 = std::max(0L, static_cast<long>(std::ceil((t - half[1] - origin[1]) / pixel - 0.5)));
            const long j1 = std::min(static_cast<long>(count[1]) - 1,
                                     static_cast<long>(std::floor((t + half[1] - origin[1]) / pixel - 0.5)));
            for (long a = i0; a <= i1; ++a) {
                const double ds = origin[0] + (a + 0.5) * pixel - s;
                uint64_t* row = &raster[static_cast<size_t>(a) * words];
                for (long b = j0; b <= j1; ++b) {
                    const uint64_t bit = uint64_t(1) << (b & 63);
                    // A pixel lit by an earlier cell needs no second test. Neighbouring cells
                    // overlap heavily in projection, so this saves much of the work.
                    if (row[b >> 6] & bit) continue;
                    const double dt = origin[1] + (b + 0.5) * pixel - t;
                    bool inside = true;
                    for (int k = 0; k < normals && inside; ++k)
                        inside = std::fabs(normal[k][0] * ds + normal[k][1] * dt) <= width[k];
                    if (inside) row[b >> 6] |= bit;
                }
            }
        }
        // Counting set bits after all cells are drawn makes overlapping cells count once, which
        // gives the area of the union and not the sum of the parts.
        size_t lit = 0;
        for (uint64_t w : raster) lit += static_cast<size_t>(__builtin_popcountll(w));
        return static_cast<double>(lit) * pixel * pixel;
    }

private:
    Vect3<double> spacing;
    std::vector<Vect3<double>> centres;
    double pixel;
};

// Nodes and weights of the n-point Gauss-Legendre rule on [0, 1].
void GaussLegendre(int n, std::vector<double>& nodes, std::vector<double>& weights)
{
    // Finds the roots of the Legendre polynomial on [-1, 1] by Newton's method and maps them to
    // [0, 1]. The weights then sum to 1, so ShadowsOf gets an average without dividing by the
    // interval.
    nodes.assign(static_cast<size_t>(n), 0.0);
    weights.assign(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        // This guess is close enough for each start to reach its own root: for n = 8 the first is
        // 0.962 and the root 0.960. The nodes come out in descending order.
        double x = std::cos(Pi * (i + 0.75) / (n + 0.5));
        double derivative = 1.0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p0 = 1.0, p1 = x;
            // The three-term recurrence leaves the polynomial of degree n in p1 and the one of
            // degree n - 1 in p0; the derivative below needs both.
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            // The division holds because the roots lie strictly inside -1..1, so x * x - 1 does
            // not vanish there.
            derivative = n * (x * p1 - p0) / (x * x - 1.0);
            const double step = p1 / derivative;
            x -= step;
            if (std::fabs(step) < 1e-15) break;
        }
        nodes[static_cast<size_t>(i)] = 0.5 * (x + 1.0);
        weights[static_cast<size_t>(i)] = 1.0 / ((1.0 - x * x) * derivative * derivative); // 2/(..) halved
    }
}

// Symmetric 3x3 eigenproblem by Jacobi rotations: values ascending, vectors
// as rows.
void Eigen(double a[3][3], double values[3], double vectors[3][3])
{
    // The input matrix is overwritten: rotations drive its off-diagonal entries to zero and leave
    // the eigenvalues on the diagonal, while v collects the same rotations as columns.
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        // The threshold is relative to the diagonal, so it works for targets of any size. The test
        // for exact zero is needed for an all-zero matrix, where the strict comparison 0 < 0
        // fails.
        if (off < 1e-30 * (a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2]) || off == 0.0) break;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0) continue;
                // The rotation is chosen to make a[p][q] zero, with the smaller of the two
                // possible angles. Equal diagonal entries give theta = 0 and t = 1, a turn of 45
                // degrees.
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                // Columns are rotated first and rows second, the second loop working on what the
                // first left. Both are needed to keep the matrix symmetric and its eigenvalues
                // unchanged.
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    // Sorting an index and not the values keeps each eigenvalue with its own vector.
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int i, int j) { return a[i][i] < a[j][j]; });
    for (int i = 0; i < 3; ++i) {
        values[i] = a[order[i]][order[i]];
        // An eigenvector's sign is arbitrary, so the largest component is made positive. The 1e-12
        // margin lets the first of nearly equal components decide: (0.707, -0.707, 0) keeps its
        // sign whichever entry rounding made larger.
        int big = 0;
        for (int k = 0; k < 3; ++k) {
            vectors[i][k] = v[k][order[i]];
            if (std::fabs(vectors[i][k]) > std::fabs(vectors[i][big]) + 1e-12) big = k;
        }
        if (vectors[i][big] < 0)
            for (int k = 0; k < 3; ++k) vectors[i][k] = -vectors[i][k];
    }
}

// The area of the 0.5 level of the occupancy smoothed by the binomial
// kernel [1 4 6 4 1]/16 along each axis, by marching tetrahedra (six per
// lattice cube, around its main diagonal). The smoothed values are made an
// x-plane at a time (along x, then y, then z), so that the memory is some
// planes per thread, not the box in floats.
double SmoothArea(const Occupancy& occ)
{
    // A body too small to reach the 0.5 level has no smooth area either: a lone dipole smooths to
    // (6/16)^3, about 0.053, at its own site and less elsewhere.
    if (occ.points.empty()) return 0.0;
    const size_t nx = static_cast<size_t>(occ.size[0]), ny = static_cast<size_t>(occ.size[1]),
                 nz = static_cast<size_t>(occ.size[2]);
    const size_t area = ny * nz;
    const float kernel[5] = {1.0f / 16, 4.0f / 16, 6.0f / 16, 4.0f / 16, 1.0f / 16};
    // Produces one fully smoothed x-plane in out. The x pass reads up to five planes of the raw
    // cells, and the y and z passes then work within the plane, so a call depends on no other
    // call.
    auto smoothed = [&](size_t x, std::vector<float>& out, std::vector<float>& scratch) {
        out.resize(area);
        scratch.resize(area);
        for (size_t i = 0; i < area; ++i) {
            float sum = 0.0f;
            for (int k = -2; k <= 2; ++k) {
                const long j = static_cast<long>(x) + k;
                // Sites beyond the box count as empty, which matches the padding around the
                // dipoles.
                if (j < 0 || j >= static_cast<long>(nx)) continue;
                sum += kernel[k + 2] * occ.cells[static_cast<size_t>(j) * area + i];
            }
            out[i] = sum;
        }
        const size_t strides[2] = {nz, 1}, extents[2] = {ny, nz};
        for (size_t axis = 0; axis < 2; ++axis) {
            const size_t stride = strides[axis], extent = extents[axis];
            for (size_t i = 0; i < area; ++i) {
                // Recovers the position along the pass's axis from the flat index: with stride nz
                // it is y, with stride 1 it is z. The range test on it keeps the kernel from
                // running into the next row.
                const size_t at = (i / stride) % extent;
                float sum = 0.0f;
                for (int k = -2; k <= 2; ++k) {
                    const long j = static_cast<long>(at) + k;
                    if (j < 0 || j >= static_cast<long>(extent)) continue;
                    // For negative k the conversion to size_t wraps, and the unsigned sum wraps
                    // back to the intended lower index.
                    sum += kernel[k + 2] * out[i + static_cast<size_t>(k) * stride];
                }
                scratch[i] = sum;
            }
            // After the swap out holds the newest pass, both as input for the next axis and as the
            // final result.
            out.swap(scratch);
        }
    };
    // Corners are numbered by bits, 1 for x, 2 for y and 4 for z. Each path goes from corner 0 to
    // corner 7 by adding one bit at a time, for example 0, 1, 3, 7. All cubes are split alike, so
    // neighbours agree on the diagonal of their common face and the surface has no cracks.
    static const int paths[6][2] = {{1, 3}, {1, 5}, {2, 3}, {2, 6}, {4, 5}, {4, 6}};
    const Vect3<double>& d = occ.spacing;
    // One sum per layer, added in order at the end, keeps the rounding independent of how the
    // threads shared the work.
    std::vector<double> planes(nx, 0.0);
    // There is one layer of cubes between each two x-planes, hence nx - 1. Within a chunk the
    // upper plane is reused as the next lower one, so four layers cost five smoothed planes and
    // not eight.
    const size_t chunk = 4, layers = nx - 1, chunks = (layers + chunk - 1) / chunk;
    const int threads = GetThreadCount();
    struct Buffers {
        std::vector<float> lower, upper, scratch;
    };
    std::vector<Buffers> buffers(static_cast<size_t>(ParallelWorkers(chunks, threads)));
    ParallelFor(chunks, threads, [&](size_t c, int worker) {
        Buffers& b = buffers[static_cast<size_t>(worker)];
        const size_t first = c * chunk, last = std::min(layers, first + chunk);
        smoothed(first, b.lower, b.scratch);
        for (size_t x = first; x < last; ++x) {
            smoothed(x + 1, b.upper, b.scratch);
            const float* plane[2] = {b.lower.data(), b.upper.data()};
            double sum = 0.0;
            Vect3<double> corner[8];
            double value[8];
            for (size_t y = 0; y + 1 < ny; ++y)
                for (size_t z = 0; z + 1 < nz; ++z) {
                    bool any = false, all = true;
                    for (int k = 0; k < 8; ++k) {
                        const size_t cx = x + (k & 1), cy = y + ((k >> 1) & 1), cz = z + ((k >> 2) & 1);
                        // Subtracting the level makes the sign tell the side: above zero is
                        // inside, and exactly zero counts as outside.
                        value[k] = plane[k & 1][cy * nz + cz] - 0.5;
                        any = any || value[k] > 0;
                        all = all && value[k] > 0;
                        corner[k].Set(cx * d[0], cy * d[1], cz * d[2]);
                    }
                    // Most cubes lie wholly inside or outside and are left here, before the split
                    // into tetrahedra.
                    if (!any || all) continue;
                    for (const auto& path : paths) {
                        const int t[4] = {0, path[0], path[1], 7};
                        int in[4], out[4], nin = 0, nout = 0;
                        for (int k = 0; k < 4; ++k) {
                            if (value[t[k]] > 0)
                                in[nin++] = t[k];
                            else
                                out[nout++] = t[k];
                        }
                        if (nin == 0 || nout == 0) continue;
                        // Finds by linear interpolation where the level crosses an edge. The two
                        // ends are on different sides, so the divisor is not zero: values 0.3 and
                        // -0.1 put the point at 0.75 of the way from a to e.
                        auto cut = [&](int a, int e) {
                            return corner[a] + (corner[e] - corner[a]) * (value[a] / (value[a] - value[e]));
                        };
                        // One corner cut off from the other three gives a triangle, whether that
                        // corner is the inside or the outside one.
                        if (nin == 1 || nout == 1) {
                            const int lone = nin == 1 ? in[0] : out[0];
                            const int* others = nin == 1 ? out : in;
                            const Vect3<double> q0 = cut(lone, others[0]), q1 = cut(lone, others[1]),
                                                q2 = cut(lone, others[2]);
                            sum += 0.5 * ((q1 - q0) * (q2 - q0)).Mod();
                        } else {
                            // Two corners on either side give a flat quadrilateral. The points are
                            // taken in order around it, each sharing a corner with the next,
                            // because half the cross product of the diagonals is its area only
                            // then.
                            const Vect3<double> q0 = cut(in[0], out[0]), q1 = cut(in[0], out[1]),
                                                q2 = cut(in[1], out[1]), q3 = cut(in[1], out[0]);
                            sum += 0.5 * ((q2 - q0) * (q3 - q1)).Mod();
                        }
                    }
                }
            // Each layer belongs to one chunk, so no two workers write the same entry.
            planes[x] = sum;
            b.lower.swap(b.upper);
        }
    });
    double total = 0.0;
    for (double a : planes) total += a;
    return total;
}

// Also refuses NaN, for which the comparison is false, and infinity.
bool Positive(double v) { return v > 0.0 && std::isfinite(v); }

} // namespace

// A padding of 1 is enough here, because the caster looks no further than the direct neighbours.
double ShadowArea(const AbstractTarget& target, const Vect3<double>& direction)
{
    const Occupancy occ(target, 1);
    std::vector<uint64_t> raster;
    return ShadowCaster(occ).Area(direction, raster);
}

namespace {

// The request's refusals: one way of sizing, positive sizes, a wavelength
// with a size and indices with a wavelength, nonzero shadow directions.
bool CheckMeasureRequest(const MeasureRequest& request)
{
    // Zero means not given. A negative or NaN value therefore counts as given and is refused by
    // the next check, not silently ignored.
    const int sizes = (request.dipoleSize != 0.0) + (request.volume != 0.0) + (request.equivalentRadius != 0.0);
    if (sizes > 1) {
        Message("Give one of a dipole size, a volume and an equivalent radius.\n");
        return false;
    }
    if ((request.dipoleSize != 0.0 && !Positive(request.dipoleSize)) ||
        (request.volume != 0.0 && !Positive(request.volume)) ||
        (request.equivalentRadius != 0.0 && !Positive(request.equivalentRadius)) ||
        (request.wavelength != 0.0 && !Positive(request.wavelength))) {
        Message("Dipole size, volume, equivalent radius and wavelength must be positive.\n");
        return false;
    }
    if (request.wavelength > 0.0 && sizes == 0) {
        Message("A wavelength needs a dipole size, a volume or an equivalent radius.\n");
        return false;
    }
    if (!request.indices.empty() && !(request.wavelength > 0.0)) {
        Message("Refractive indices need a wavelength.\n");
        return false;
    }
    for (const Vect3<double>& u : request.directions)
        if (!(u.Mod() > 0.0) || !std::isfinite(u.Mod())) {
            Message("A shadow direction must be a nonzero, finite vector.\n");
            return false;
        }

    return true;
}

// The dipole size given or the one that makes the target's volume the one
// asked, and the sizes that follow from it.
bool SizeMeasures(const MeasureRequest& request, size_t n, TargetMeasures& m)
{
    // Needs m.info and m.volume filled in beforehand. On failure m may be partly written, which is
    // harmless to the caller of MeasureTarget because m is local there.
    double dipoleSize = request.dipoleSize;
    if (request.volume > 0.0 || request.equivalentRadius > 0.0) {
        // The volume is the divisor below and is zero without dipoles.
        if (n == 0) {
            Message("A target without dipoles has no dipole size that matches a volume.\n");
            return false;
        }
        m.sizedBy = request.volume > 0.0 ? "volume" : "equivalent radius";
        m.sizedValue = request.volume > 0.0 ? request.volume : request.equivalentRadius;
        const double volume =
            request.volume > 0.0 ? request.volume : 4.0 / 3.0 * Pi * std::pow(request.equivalentRadius, 3);
        // Volume grows with the cube of the dipole size: a lattice volume of 1000 and a requested
        // volume of 8 give cbrt(0.008) = 0.2.
        dipoleSize = std::cbrt(volume / m.volume);
    }
    m.sized = dipoleSize > 0.0;
    // Without a size the sizing is made for a dipole size of 1, and m.sized tells the reports not
    // to print it as physical. CheckMeasureRequest refuses a wavelength without a size, so the
    // optical numbers do not arise in that case.
    m.sizing = SizeTarget(m.info, m.sized ? dipoleSize : 1.0, request.wavelength, request.indices);

    return true;
}

// Centroid, radius of gyration and the inertia tensor's principal moments
// and axes.
void MomentsOf(const Occupancy& occ, TargetMeasures& m)
{
    const Vect3<double>& d = occ.spacing;
    const size_t n = occ.points.size();
    // Second moments about the centroid: the cells' own moments
    // (a box of sides a, b, c: a^2 / 12 ... per unit volume) are added.
    m.centroid.Set(0.0, 0.0, 0.0);
    m.moments.Set(0.0, 0.0, 0.0);
    // The coordinate axes stand in the result when there are no dipoles; otherwise they are
    // replaced at the end.
    for (size_t k = 0; k < 3; ++k) m.axes[k].Set(k == 0, k == 1, k == 2);
    if (n == 0) return;
    Vect3<double> sum(0.0, 0.0, 0.0);
    for (const Vect3<short int>& p : occ.points) sum += occ.Centre(p);
    m.centroid = sum / static_cast<double>(n);
    double s[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (const Vect3<short int>& p : occ.points) {
        const Vect3<double> r = occ.Centre(p) - m.centroid;
        // Only the upper triangle is summed; the loop below mirrors it after scaling.
        for (size_t a = 0; a < 3; ++a)
            for (size_t b = a; b < 3; ++b) s[a][b] += r[a] * r[b];
    }
    for (size_t a = 0; a < 3; ++a) {
        // Adds each cell's moment about its own centre. For a single unit cube this is all there
        // is: 1/12 on each diagonal entry, a trace of 0.25, a radius of gyration of 0.5 and
        // principal moments of 1/6.
        s[a][a] += static_cast<double>(n) * d[a] * d[a] / 12.0;
        for (size_t b = a; b < 3; ++b) {
            s[a][b] *= m.cellVolume;
            s[b][a] = s[a][b];
        }
    }
    const double trace = s[0][0] + s[1][1] + s[2][2];
    m.gyration = std::sqrt(trace / m.volume);
    double inertia[3][3];
    // The moment of inertia about an axis sums the spread along the other two, hence the trace
    // minus the second moment on the diagonal and a change of sign off it.
    for (size_t a = 0; a < 3; ++a)
        for (size_t b = 0; b < 3; ++b) inertia[a][b] = (a == b ? trace : 0.0) - s[a][b];
    double values[3], vectors[3][3];
    // Values come back ascending, so for an elongated body the first axis is its long direction.
    Eigen(inertia, values, vectors);
    for (size_t i = 0; i < 3; ++i) {
        m.moments.data[i] = values[i];
        m.axes[i].Set(vectors[i][0], vectors[i][1], vectors[i][2]);
    }
}

// The shadows along the axes (occupied columns), the exposed cell faces and
// the smooth surface.
void AreasOf(const Occupancy& occ, TargetMeasures& m)
{
    const Vect3<double>& d = occ.spacing;
    const size_t n = occ.points.size();
    // Columns along each axis, and the exposed faces.
    const double faceArea[3] = {d[1] * d[2], d[0] * d[2], d[0] * d[1]};
    m.axisShadows.Set(0.0, 0.0, 0.0);
    // Looking along an axis, a column casts one cell face however many dipoles it holds. A solid
    // cube of side 2 has 8 dipoles but 4 columns, so its shadow is 4 faces.
    for (size_t axis = 0; axis < 3 && n > 0; ++axis) {
        const size_t u = (axis + 1) % 3, v = (axis + 2) % 3;
        std::vector<unsigned char> column(static_cast<size_t>(occ.size[u]) * occ.size[v], 0);
        size_t columns = 0;
        for (const Vect3<short int>& p : occ.points) {
            unsigned char& c = column[static_cast<size_t>(p[u] - occ.lo[u]) * occ.size[v] + (p[v] - occ.lo[v])];
            // Adds one on the first dipole met in a column; the mark set next keeps later ones
            // from counting.
            columns += c == 0;
            c = 1;
        }
        m.axisShadows.data[axis] = static_cast<double>(columns) * faceArea[axis];
    }
    // Walls of enclosed cavities count as exposed too. The solid cube of side 2 gives 24 faces.
    // The sum is added to what m already holds, so m must be fresh.
    for (const Vect3<short int>& p : occ.points)
        for (size_t k = 0; k < 6; ++k)
            if (!occ.At(p[0] + neighbours[k][0], p[1] + neighbours[k][1], p[2] + neighbours[k][2]))
                m.exposedArea += faceArea[k / 2];
    m.smoothArea = SmoothArea(occ);
}

// The shadows along any direction asked and averaged over all directions,
// unless their cost passes the budget.
void ShadowsOf(const Occupancy& occ, const MeasureRequest& request, TargetMeasures& m)
{
    const ShadowCaster caster(occ);
    // The cost estimate is one unit per exposed cell and direction: 1000 exposed cells and two
    // requested directions make 1000 * 130 = 130000.
    const size_t projections =
        caster.Exposed() * (static_cast<size_t>(gaussNodes * azimuths) + request.directions.size());
    m.exposedCells = caster.Exposed();
    m.shadowBudget = request.shadowBudget;
    // A budget of zero or less means no limit. shadowsSkipped is set only when shadows were asked
    // for, so the text report can tell a skipped calculation from one not wanted.
    m.shadowsSkipped =
        request.shadows && request.shadowBudget > 0 && static_cast<double>(projections) > request.shadowBudget;
    if (request.shadows && !m.shadowsSkipped) {
        m.hasShadows = true;
        std::vector<double> nodes, weights;
        GaussLegendre(gaussNodes, nodes, weights);
        const size_t directions = static_cast<size_t>(gaussNodes * azimuths);
        const size_t total = directions + request.directions.size();
        std::vector<double> areas(total, 0.0);
        const int threads = GetThreadCount();
        // Each worker keeps its own raster, which saves allocating one per direction and keeps the
        // threads apart.
        std::vector<std::vector<uint64_t>> rasters(static_cast<size_t>(ParallelWorkers(total, threads)));
        ParallelFor(total, threads, [&](size_t i, int worker) {
            Vect3<double> u;
            // Tasks below 128 are the quadrature, the rest the requested directions. Task 18 is
            // node 1 with azimuth 2.5/16 of a turn; the half step keeps the directions off the
            // coordinate planes.
            if (i < directions) {
                const double mu = nodes[i / azimuths], phi = TwoPi * ((i % azimuths) + 0.5) / azimuths;
                const double sine = std::sqrt(1.0 - mu * mu);
                u.Set(sine * std::cos(phi), sine * std::sin(phi), mu);
            } else {
                u = request.directions[i - directions];
            }
            areas[i] = caster.Area(u, rasters[static_cast<size_t>(worker)]);
        });
        // The weights sum to 1 and each node's 16 azimuths share its weight equally, so a body
        // with the same shadow from everywhere gets exactly that area, up to rounding.
        for (size_t i = 0; i < directions; ++i) m.meanShadow += weights[i / azimuths] * areas[i] / azimuths;
        for (size_t i = 0; i < request.directions.size(); ++i) {
            const Vect3<double>& u = request.directions[i];
            // The direction is stored with unit length, whatever length the request gave.
            m.shadows.push_back({u / u.Mod(), areas[directions + i]});
        }
    }
}

} // namespace

// The result is moved to out at the very end, so a refused request leaves the caller's measures
// unchanged.
bool MeasureTarget(const AbstractTarget& target, const MeasureRequest& request, TargetMeasures& out)
{
    if (!CheckMeasureRequest(request)) return false;
    TargetMeasures m;
    m.info = DescribeTarget(target);
    // The smoothing kernel spreads a dipole by two sites. A padding of 3 leaves the outermost
    // planes at zero, so the smoothed surface closes inside the grid.
    const Occupancy occ(target, 3);
    const Vect3<double>& d = occ.spacing;
    m.cellVolume = d[0] * d[1] * d[2];
    const size_t n = occ.points.size();
    m.volume = static_cast<double>(n) * m.cellVolume;
    // A dipole with different indices along its axes adds its full cell to each of them, so these
    // volumes can sum to more than m.volume.
    for (const auto& c : m.info.compositions)
        m.compositions.push_back({c.first, c.second, static_cast<double>(c.second) * m.cellVolume});

    // Sizing comes before the costly steps, so a request it refuses ends early.
    if (!SizeMeasures(request, n, m)) return false;
    MomentsOf(occ, m);
    AreasOf(occ, m);
    ShadowsOf(occ, request, m);
    out = std::move(m);
    return true;
}

namespace {

const char* IsotropyName(IsotropicFlag f)
{
    switch (f) {
    case TargetIsIsotropic:
        return "isotropic";
    case TargetIsAnisotropic:
        return "anisotropic";
    case TargetIsDisoriented:
        return "disoriented";
    case TargetIsEnd:
        break;
    }
    return "unknown";
}

// The attribute lets the compiler check the arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Output beyond 511 characters is cut off without notice, so text of open length should be
// appended to the report directly.
std::string Format(const char* format, ...)
{
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    return buf;
}

// JSON has no infinity or NaN, so these become null. Seventeen significant digits let a reader
// recover the exact double.
std::string Json(double v) { return std::isfinite(v) ? Format("%.17g", v) : "null"; }

std::string JsonTriple(const Vect3<int>& v)
{
    return "[" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + "]";
}

std::string JsonTriple(const Vect3<double>& v)
{
    return "[" + Json(v[0]) + ", " + Json(v[1]) + ", " + Json(v[2]) + "]";
}

std::string Triple(const Vect3<double>& v) { return Format("(%.6g, %.6g, %.6g)", v[0], v[1], v[2]); }

} // namespace

std::string InfoText(const TargetMeasures& m)
{
    const TargetInfo& info = m.info;
    const TargetSizing& sizing = m.sizing;
    std::string s;
    s += Format("dipoles      %zu\n", info.dipoles);
    s += Format("extent       %d x %d x %d (x %d:%d, y %d:%d, z %d:%d)\n", info.extent[0], info.extent[1],
                info.extent[2], info.lo[0], info.hi[0], info.lo[1], info.hi[1], info.lo[2], info.hi[2]);
    s += Format("FFT box      %d x %d x %d\n", info.box[0], info.box[1], info.box[2]);
    for (const auto& c : info.compositions) s += Format("composition  %u: %zu dipoles\n", c.first, c.second);
    s += Format("isotropy     %s\n", IsotropyName(info.isotropy));
    if (!info.sites.empty()) s += Format("sites        %s\n", info.sites.c_str());
    s += Format("radius       %.6g (volume-equivalent, lattice units)\n", info.radius);
    if (info.periodY != 0.0 || info.periodZ != 0.0)
        s += Format("periods      y %g, z %g (not in the shape file)\n", info.periodY, info.periodZ);
    // Without a given size the sizing holds lattice lengths for a dipole size of 1, so these lines
    // are left out.
    if (m.sized) {
        s += Format("dipole size  %g\n", sizing.dipoleSize);
        s += Format("size         %g x %g x %g\n", sizing.extent[0], sizing.extent[1], sizing.extent[2]);
        s += Format("radius       %.6g (volume-equivalent)\n", sizing.radius);
    }
    if (sizing.hasWavelength) {
        s += Format("wavelength   %g\n", sizing.wavelength);
        s += Format("dipoles per wavelength  %.6g\n", sizing.dipolesPerWavelength);
    }
    if (sizing.hasIndex) {
        s += Format("|m|kd        %.6g (largest |m| = %.6g)\n", sizing.mkd, sizing.largestIndex);
        if (sizing.mkd > 1.0)
            s += Format("advice       |m|kd exceeds 1: the dipoles are too coarse for the DDA to be accurate; use a "
                        "dipole size of at most %.6g (|m|kd < 1; 0.5 or less for accurate cross sections).\n",
                        sizing.largestDipole);
    }
    // The derived numbers, in lattice units (lengths in d).
    if (!m.sizedBy.empty())
        s += Format("sized by     %s %g: dipole size %.6g\n", m.sizedBy.c_str(), m.sizedValue, sizing.dipoleSize);
    s += Format("volume       %.6g (lattice units)\n", m.volume);
    for (const CompositionMeasure& c : m.compositions) s += Format("composition  %u: volume %.6g\n", c.index, c.volume);
    s += Format("centroid     %s\n", Triple(m.centroid).c_str());
    s += Format("gyration     %.6g (radius of gyration)\n", m.gyration);
    s += Format("moments      %.6g %.6g %.6g (principal moments of inertia, unit density)\n", m.moments[0],
                m.moments[1], m.moments[2]);
    s += Format("axes         %s %s %s\n", Triple(m.axes[0]).c_str(), Triple(m.axes[1]).c_str(),
                Triple(m.axes[2]).c_str());
    s += Format("shadow       x %.6g, y %.6g, z %.6g (projected areas: occupied columns)\n", m.axisShadows[0],
                m.axisShadows[1], m.axisShadows[2]);
    for (const DirectionShadow& d : m.shadows)
        s += Format("shadow       %.6g along %s\n", d.area, Triple(d.direction).c_str());
    if (m.hasShadows)
        s += Format("shadow       %.6g averaged over all directions (%s)\n", m.meanShadow, ShadowQuadrature);
    // Names the exposed cells and the budget so that the user sees why the averaged and requested
    // shadows are absent; the axis shadows above are still there.
    if (m.shadowsSkipped)
        s += Format("shadow       not rasterized: %zu exposed cells take more than %.6g cell projections (give "
                    "--all-shadows)\n",
                    m.exposedCells, m.shadowBudget);
    s += Format("faces        %.6g (exposed cell-face area)\n", m.exposedArea);
    s += Format("surface      %.6g (smooth estimate: marching tetrahedra over the smoothed occupancy)\n", m.smoothArea);
    if (m.sized) {
        // Lattice results scale with the power of d that fits them: with d = 0.1 a volume of 1000
        // becomes 1, an area of 600 becomes 6 and a length of 10 becomes 1.
        const double d = sizing.dipoleSize;
        s += Format("physical     volume %.6g, gyration %.6g, surface %.6g", m.volume * d * d * d, m.gyration * d,
                    m.smoothArea * d * d);
        if (m.hasShadows) s += Format(", mean shadow %.6g", m.meanShadow * d * d);
        s += " (in the unit of the dipole size)\n";
    }
    return s;
}

std::string InfoJson(const TargetMeasures& m)
{
    const TargetInfo& info = m.info;
    const TargetSizing& sizing = m.sizing;
    std::string s = "{\n";
    s += "  \"dipoles\": " + std::to_string(info.dipoles) + ",\n";
    s += "  \"min\": " + JsonTriple(info.lo) + ",\n";
    s += "  \"max\": " + JsonTriple(info.hi) + ",\n";
    s += "  \"extent\": " + JsonTriple(info.extent) + ",\n";
    s += "  \"box\": " + JsonTriple(info.box) + ",\n";
    s += "  \"compositions\": {";
    for (size_t i = 0; i < info.compositions.size(); ++i)
        s += std::string(i ? ", " : "") + "\"" + std::to_string(info.compositions[i].first) +
             "\": " + std::to_string(info.compositions[i].second);
    s += "},\n";
    s += std::string("  \"isotropy\": \"") + IsotropyName(info.isotropy) + "\",\n";
    if (!info.sites.empty()) s += "  \"sites\": \"" + info.sites + "\",\n";
    // Written without a comma after it, because everything that follows is optional or brings its
    // own leading comma. A new member below must also start with one to keep the JSON valid.
    s += "  \"radius\": " + Json(info.radius);
    if (info.periodY != 0.0 || info.periodZ != 0.0)
        s += ",\n  \"periods\": [" + Json(info.periodY) + ", " + Json(info.periodZ) + "]";
    if (m.sized) {
        s += ",\n  \"dipole_size\": " + Json(sizing.dipoleSize);
        s += ",\n  \"physical_extent\": [" + Json(sizing.extent[0]) + ", " + Json(sizing.extent[1]) + ", " +
             Json(sizing.extent[2]) + "]";
        s += ",\n  \"physical_radius\": " + Json(sizing.radius);
    }
    if (sizing.hasWavelength) {
        s += ",\n  \"wavelength\": " + Json(sizing.wavelength);
        s += ",\n  \"dipoles_per_wavelength\": " + Json(sizing.dipolesPerWavelength);
    }
    if (sizing.hasIndex) {
        s += ",\n  \"largest_index\": " + Json(sizing.largestIndex);
        s += ",\n  \"mkd\": " + Json(sizing.mkd);
        s += ",\n  \"largest_dipole_size\": " + Json(sizing.largestDipole);
    }
    // The stored name "equivalent radius" contains a space and is mapped to a key with an
    // underscore; a further way of sizing would need its own case here.
    if (!m.sizedBy.empty())
        s += ",\n  \"sized_by\": {\"" + std::string(m.sizedBy == "volume" ? "volume" : "equivalent_radius") +
             "\": " + Json(m.sizedValue) + "}";
    s += ",\n  \"cell_volume\": " + Json(m.cellVolume);
    s += ",\n  \"volume\": " + Json(m.volume);
    s += ",\n  \"composition_volumes\": {";
    for (size_t i = 0; i < m.compositions.size(); ++i)
        s += std::string(i ? ", " : "") + "\"" + std::to_string(m.compositions[i].index) +
             "\": " + Json(m.compositions[i].volume);
    s += "}";
    s += ",\n  \"centroid\": " + JsonTriple(m.centroid);
    s += ",\n  \"radius_of_gyration\": " + Json(m.gyration);
    s += ",\n  \"principal_moments\": " + JsonTriple(m.moments);
    s += ",\n  \"principal_axes\": [" + JsonTriple(m.axes[0]) + ", " + JsonTriple(m.axes[1]) + ", " +
         JsonTriple(m.axes[2]) + "]";
    s += ",\n  \"projected_area_axes\": " + JsonTriple(m.axisShadows);
    s += ",\n  \"projected_areas\": [";
    for (size_t i = 0; i < m.shadows.size(); ++i)
        s += std::string(i ? ", " : "") + "{\"direction\": " + JsonTriple(m.shadows[i].direction) +
             ", \"area\": " + Json(m.shadows[i].area) + "}";
    s += "]";
    // The mean is null when no shadows were computed, while the list of requested areas above is
    // then an empty array. Both keys stay present for readers.
    s += ",\n  \"projected_area_mean\": " + (m.hasShadows ? Json(m.meanShadow) : std::string("null"));
    s += ",\n  \"projected_area_quadrature\": \"" + std::string(ShadowQuadrature) + "\"";
    s += ",\n  \"exposed_face_area\": " + Json(m.exposedArea);
    s += ",\n  \"surface_area\": " + Json(m.smoothArea);
    if (m.sized) {
        // Applies the same powers of d as the text report, so the two have to be changed together.
        const double d = sizing.dipoleSize;
        s += ",\n  \"physical\": {\"volume\": " + Json(m.volume * d * d * d) +
             ", \"radius_of_gyration\": " + Json(m.gyration * d) +
             ", \"projected_area_mean\": " + (m.hasShadows ? Json(m.meanShadow * d * d) : std::string("null")) +
             ", \"surface_area\": " + Json(m.smoothArea * d * d) + "}";
    }
    s += "\n}\n";
    return s;
}
