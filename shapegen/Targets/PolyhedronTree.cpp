#include "shapegen/Targets/PolyhedronTree.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// Cells narrower than this along every axis are not divided: the lattice
// has one point per unit.
const double SmallestCell = 1;

// The margin a plane's value keeps from zero before a cell is decided by
// it: far above the rounding of (v - q) . n for coordinates of this size.
double Margin(const Vect3<double>& corner, const Vect3<double>& lo, const Vect3<double>& hi)
{
    double size = 1;
    for (size_t k = 0; k < 3; ++k) size += std::fabs(corner[k]) + std::max(std::fabs(lo[k]), std::fabs(hi[k]));
    return 1e-11 * size;
}

} // namespace

bool PolyhedronTree::Behind(const Plane& plane, const Vect3<double>& q)
{
    const Vect3<double> v = plane.corner - q;
    const double d = v.Scalar(plane.normal) / std::sqrt(v.ModSquared());
    return !(d < -1e-15);
}

void PolyhedronTree::Clear()
{
    all.clear();
    outward.clear();
    nodes.clear();
    listed.clear();
}

void PolyhedronTree::Build(const std::vector<Plane>& planes, const Vect3<double>& lo, const Vect3<double>& hi)
{
    Clear();
    all = planes;
    rootLo = lo;
    rootHi = hi;
    if (!(lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2])) return;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                if (dx == 0 && dy == 0 && dz == 0) continue;
                const Vect3<double> d(dx, dy, dz);
                size_t best = 0;
                for (size_t i = 1; i < all.size(); ++i)
                    if (all[i].normal.Scalar(d) > all[best].normal.Scalar(d)) best = i;
                if (!all.empty() && std::find(outward.begin(), outward.end(), best) == outward.end())
                    outward.push_back(static_cast<std::uint32_t>(best));
            }
    // Level by level, so that a tree that reaches MaxNodes has divided every
    // part of the box alike.
    struct Cell {
        std::int32_t node;
        Vect3<double> lo, hi;
        std::vector<std::uint32_t> planes;
    };
    std::deque<Cell> queue;
    Cell root{0, lo, hi, std::vector<std::uint32_t>(all.size())};
    for (size_t i = 0; i < all.size(); ++i) root.planes[i] = static_cast<std::uint32_t>(i);
    nodes.push_back(Node{List, 0, 0});
    queue.push_back(std::move(root));
    while (!queue.empty()) {
        Cell cell = std::move(queue.front());
        queue.pop_front();
        const State state = Straddled(cell.lo, cell.hi, cell.planes);
        Node& node = nodes[static_cast<size_t>(cell.node)];
        if (state != List) {
            node = Node{state, 0, 0};
            continue;
        }
        const double widest =
            std::max(cell.hi[0] - cell.lo[0], std::max(cell.hi[1] - cell.lo[1], cell.hi[2] - cell.lo[2]));
        if (cell.planes.size() <= LeafPlanes || widest < SmallestCell || nodes.size() + 8 > MaxNodes) {
            node =
                Node{List, static_cast<std::uint32_t>(listed.size()), static_cast<std::uint32_t>(cell.planes.size())};
            listed.insert(listed.end(), cell.planes.begin(), cell.planes.end());
            continue;
        }
        const std::int32_t first = static_cast<std::int32_t>(nodes.size());
        node = Node{first, 0, 0};
        nodes.resize(nodes.size() + 8, Node{List, 0, 0});
        const Vect3<double> mid((cell.lo[0] + cell.hi[0]) / 2, (cell.lo[1] + cell.hi[1]) / 2,
                                (cell.lo[2] + cell.hi[2]) / 2);
        for (int c = 0; c < 8; ++c) {
            Cell child{first + c, cell.lo, cell.hi, c < 7 ? cell.planes : std::move(cell.planes)};
            for (size_t k = 0; k < 3; ++k) ((c >> k) & 1 ? child.lo : child.hi)[k] = mid[k];
            queue.push_back(std::move(child));
        }
    }
}

PolyhedronTree::State PolyhedronTree::Straddled(const Vect3<double>& lo, const Vect3<double>& hi,
                                                std::vector<std::uint32_t>& planes) const
{
    // Keeps the planes the cell straddles; a plane that every corner
    // violates makes the whole cell outside (a linear value is least and
    // most at corners, and |v - q| is at most the farthest corner's
    // distance).
    size_t kept = 0;
    for (std::uint32_t i : planes) {
        const Plane& p = all[i];
        double most = 0, least = 0, far = 0;
        for (size_t k = 0; k < 3; ++k) {
            const double a = (p.corner[k] - lo[k]) * p.normal[k], b = (p.corner[k] - hi[k]) * p.normal[k];
            most += std::max(a, b);
            least += std::min(a, b);
            const double d = std::max(std::fabs(p.corner[k] - lo[k]), std::fabs(p.corner[k] - hi[k]));
            far += d * d;
        }
        const double margin = Margin(p.corner, lo, hi);
        if (most < -1e-15 * std::sqrt(far) - margin) return Out;
        if (least > margin) continue; // every point of the cell is strictly behind it
        planes[kept++] = i;
    }
    planes.resize(kept);
    return kept == 0 ? In : List;
}

bool PolyhedronTree::Inside(const Vect3<double>& q) const
{
    bool within = !nodes.empty();
    for (size_t k = 0; k < 3 && within; ++k) within = q[k] >= rootLo[k] && q[k] <= rootHi[k];
    if (!within) {
        for (std::uint32_t i : outward)
            if (!Behind(all[i], q)) return false;
        for (const Plane& p : all)
            if (!Behind(p, q)) return false;
        return true;
    }
    // Down to the leaf that holds q; a point on a dividing plane may go
    // either way, since both cells hold it.
    Vect3<double> lo = rootLo, hi = rootHi;
    const Node* n = &nodes[0];
    while (n->child >= 0) {
        int c = 0;
        for (size_t k = 0; k < 3; ++k) {
            const double mid = (lo[k] + hi[k]) / 2;
            if (q[k] >= mid) {
                c |= 1 << k;
                lo[k] = mid;
            } else
                hi[k] = mid;
        }
        n = &nodes[static_cast<size_t>(n->child + c)];
    }
    if (n->child == Out) return false;
    if (n->child == In) return true;
    for (std::uint32_t i = n->first; i < n->first + n->count; ++i)
        if (!Behind(all[listed[i]], q)) return false;
    return true;
}
