#include "meshconv/SolidAngleTree.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "General/Definitions.h"
#include "meshconv/SolidAngle.h"

namespace {
const size_t leafFaces = 2;
// The first cut opens clusters nearer than this many radii.
const double firstCut = 4.0;
} // namespace

namespace {
bool Bounded(const SolidAngleTree::Cluster& c)
{
    return std::isfinite(c.middle) && std::isfinite(c.error) && std::isfinite(c.magnitude);
}
} // namespace

void SolidAngleTree::Build(const std::vector<Vect3<double>>& corners, size_t faceCount, size_t repeats)
{
    const size_t n = corners.size() / 3;
    terms = std::max(faceCount, n);
    threshold = TwoPi / static_cast<double>(std::max<size_t>(repeats, 1));
    centroid.resize(n);
    order.resize(n);
    for (size_t i = 0; i < n; ++i) {
        centroid[i] = (corners[3 * i] + corners[3 * i + 1] + corners[3 * i + 2]) / 3.0;
        order[i] = i;
    }
    tri = corners;
    nodes.clear();
    if (n > 0) {
        nodes.reserve(2 * n / leafFaces + 2);
        Make(0, n);
    }
    // Corners in tree order, so that a leaf reads its faces in one run.
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            tri[3 * i + static_cast<size_t>(k)] = corners[3 * order[i] + static_cast<size_t>(k)];
    centroid.clear();
    corners3.resize(3);
}

size_t SolidAngleTree::Make(size_t first, size_t count)
{
    const size_t at = nodes.size();
    nodes.push_back(Node());
    Vect3<double> lo = tri[3 * order[first]], hi = lo;
    for (size_t i = first; i < first + count; ++i)
        for (int k = 0; k < 3; ++k) {
            const Vect3<double>& c = tri[3 * order[i] + static_cast<size_t>(k)];
            for (int a = 0; a < 3; ++a) {
                lo.data[a] = std::min(lo.data[a], c.data[a]);
                hi.data[a] = std::max(hi.data[a], c.data[a]);
            }
        }
    Node node;
    node.centre = (lo + hi) * 0.5;
    double r2 = 0.0, area = 0.0;
    Vect3<double> vector;
    for (size_t i = first; i < first + count; ++i) {
        const Vect3<double>* c = &tri[3 * order[i]];
        for (int k = 0; k < 3; ++k) r2 = std::max(r2, (c[k] - node.centre).ModSquared());
        const Vect3<double> twice = (c[1] - c[0]) * (c[2] - c[0]);
        vector += twice * 0.5;
        area += 0.5 * std::sqrt(twice.ModSquared());
    }
    // Widened a little for the rounding of these sums.
    node.radius = std::sqrt(r2) * (1.0 + 1e-12) + 1e-300;
    node.area = area * (1.0 + 1e-12);
    node.vector = vector;
    // The faces' normals times areas against their centroids' offsets.
    for (double& m : node.moment) m = 0.0;
    for (size_t i = first; i < first + count; ++i) {
        const Vect3<double>* c = &tri[3 * order[i]];
        const Vect3<double> half = ((c[1] - c[0]) * (c[2] - c[0])) * 0.5;
        const Vect3<double> offset = (c[0] + c[1] + c[2]) / 3.0 - node.centre;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) node.moment[3 * a + b] += half.data[a] * offset.data[b];
    }
    node.first = first;
    node.count = count;
    node.left = node.right = 0;
    if (count > leafFaces) {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (hi.data[a] - lo.data[a] > hi.data[axis] - lo.data[axis]) axis = a;
        const size_t half = count / 2;
        std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(first),
                         order.begin() + static_cast<std::ptrdiff_t>(first + half),
                         order.begin() + static_cast<std::ptrdiff_t>(first + count),
                         [&](size_t a, size_t b) { return centroid[a].data[axis] < centroid[b].data[axis]; });
        node.left = Make(first, half);
        node.right = Make(first + half, count - half);
    }
    nodes[at] = node;
    return at;
}

SolidAngleTree::Answer SolidAngleTree::Classify(const Vect3<double>& p)
{
    if (nodes.empty()) return Outside; // no face: the sum is 0
    // Clusters summed by their expansion, refined where their error bounds
    // are largest until the bounded total decides or every face is exact.
    double exact = 0.0, exactAbs = 0.0; // faces summed by the exact formula
    open.clear();
    // A first cut: clusters farther than a few radii, leaves nearer exact.
    stack.assign(1, 0);
    while (!stack.empty()) {
        const size_t at = stack.back();
        stack.pop_back();
        const Node& node = nodes[at];
        if ((p - node.centre).ModSquared() > firstCut * firstCut * node.radius * node.radius) {
            Expand(at, p);
        } else if (node.left != 0) {
            stack.push_back(node.left);
            stack.push_back(node.right);
        } else {
            AddExact(node, p, exact, exactAbs);
        }
    }
    // Each pass sums the clusters; when the bounds do not decide, it opens
    // every cluster whose bound exceeds the distance from the total to the
    // nearer of the two thresholds divided by the number of clusters (so
    // that those kept could decide together), every one without a bound.
    for (;;) {
        const Sums sums = Sum();
        const Answer a = Decides(sums, exact, exactAbs);
        if (a != Undecided || open.empty()) return a;
        const double total = exact + sums.middle;
        const double margin = std::min(std::fabs(total - threshold), std::fabs(total + threshold));
        double limit = sums.unbounded == 0 && std::isfinite(margin) ? margin / static_cast<double>(open.size()) : 0.0;
        // When no bound exceeds it (the rounding alone keeps the answer
        // open), every cluster is opened, so that each pass makes progress.
        if (std::none_of(open.begin(), open.end(),
                         [limit](const Cluster& c) { return !Bounded(c) || c.error > limit; }))
            limit = -1.0;
        refine.clear();
        size_t kept = 0;
        for (size_t i = 0; i < open.size(); ++i) {
            if (Bounded(open[i]) && open[i].error <= limit)
                open[kept++] = open[i];
            else
                refine.push_back(open[i]);
        }
        open.resize(kept);
        for (const Cluster& c : refine) {
            const Node& node = nodes[c.node];
            if (node.left != 0) {
                Expand(node.left, p);
                Expand(node.right, p);
            } else {
                AddExact(node, p, exact, exactAbs);
            }
        }
    }
}

void SolidAngleTree::Sums::Add(const Cluster& c)
{
    if (!Bounded(c)) {
        ++unbounded;
        return;
    }
    middle += c.middle;
    width += c.error;
    magnitude += c.magnitude;
}

SolidAngleTree::Sums SolidAngleTree::Sum() const
{
    Sums s;
    for (const Cluster& c : open) s.Add(c);
    return s;
}

SolidAngleTree::Answer SolidAngleTree::Decides(const Sums& s, double exact, double exactAbs) const
{
    if (s.unbounded != 0) return Undecided;
    // The exact sum adds its terms one by one: it and this sum each round by
    // at most (terms) * eps times the sum of the terms' magnitudes; the
    // dipole terms and the bounds round by a few eps.
    const double eps = DBL_EPSILON;
    // The exact sum of repeated faces is multiplied by the repeats before
    // it meets 2 pi: a few eps of the threshold more.
    const double rounding =
        (2.0 * static_cast<double>(terms) + 16.0) * eps * (exactAbs + s.magnitude) + 4.0 * eps * threshold;
    const double slack = (s.width + rounding) * (1.0 + 1e-9) + 1e-300;
    const double total = exact + s.middle;
    const double lo = total - slack, hi = total + slack;
    if (std::isfinite(lo) && std::isfinite(hi)) {
        if (lo > threshold || hi < -threshold) return Inside;
        if (lo > -threshold && hi < threshold) return Outside;
    }
    return Undecided;
}

void SolidAngleTree::AddExact(const Node& node, const Vect3<double>& p, double& exact, double& exactAbs)
{
    for (size_t i = node.first; i < node.first + node.count; ++i) {
        for (size_t k = 0; k < 3; ++k) corners3[k] = tri[3 * i + k];
        const double f = PolygonSolidAngle(3, corners3, p);
        exact += f;
        exactAbs += std::fabs(f);
    }
}

const SolidAngleTree::Cluster& SolidAngleTree::Expand(size_t at, const Vect3<double>& p)
{
    const Node& node = nodes[at];
    const Vect3<double> r = p - node.centre;
    const double d = std::sqrt(r.ModSquared());
    const double gap = d - node.radius;
    Cluster c;
    c.node = at;
    if (!(gap > 0.0)) {
        // The sample may touch the cluster: no bound.
        c.middle = 0.0;
        c.error = c.magnitude = HUGE_VAL;
    } else {
        // Over a face, the solid angle is the integral of n.(p-x)/|p-x|^3;
        // its change from the centre's value is at most 2|x-c|/(d-R)^3 per
        // unit area, and each term is at most 1/(d-R)^2.
        const double allowance = faceAllowance * static_cast<double>(node.count);
        const double d3 = d * d * d;
        const double first = node.vector.Scalar(r) / d3;
        const double firstError = 2.0 * node.area * node.radius / (gap * gap * gap);
        // The next term of the expansion in the offset x - c, with the
        // remainder 3|x-c|^2/(d-R)^4 per unit area; the moments' rounding
        // is allowed for as well.
        const double* m = node.moment;
        double trace = m[0] + m[4] + m[8], quad = 0.0;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) quad += r.data[a] * m[3 * a + b] * r.data[b];
        const double second = first - trace / d3 + 3.0 * quad / (d3 * d * d);
        const double gap2 = gap * gap;
        const double secondError = 3.0 * node.area * node.radius * node.radius / (gap2 * gap2) +
                                   (static_cast<double>(node.count) + 64.0) * DBL_EPSILON *
                                       (std::fabs(first) + 6.0 * node.area * node.radius / (gap2 * gap));
        if (secondError < firstError) {
            c.middle = second;
            c.error = secondError + allowance;
        } else {
            c.middle = first;
            c.error = firstError + allowance;
        }
        c.magnitude = node.area / gap2 + allowance;
    }
    open.push_back(c);
    return open.back();
}
