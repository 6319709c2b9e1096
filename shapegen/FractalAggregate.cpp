/*
 * Grows clusters of touching spheres whose radius of gyration Rg follows n = kf (Rg/a)^Df, with n
 * monomers of radius a. GrowFractalAggregate checks the request, draws the radii and lets GrowOnce
 * drive a Grower, either adding monomers one at a time or joining small seeds in pairs. A cluster
 * is a contiguous index range of one shared sphere array, so only neighbouring ranges may be
 * joined. One random stream feeds every step, so changing the order or number of draws changes the
 * aggregate that a seed gives. The finished spheres are centred, then measured and fitted from
 * their positions.
 */
#include "shapegen/FractalAggregate.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "General/Messages.h"
#include "shapegen/PortableRandom.h"
#include "shapegen/SphereHash.h"

namespace {

// Placements tried for one pair of monomers in contact, and monomers of the
// first cluster tried before a join is given up; growths begun anew before
// the whole request fails.
constexpr int PlacementsPerPair = 8;
// With PlacementsPerPair this bounds a join at 400 * 8 = 3200 placements.
constexpr size_t PairsPerJoin = 400;
// Serves two levels: a seed may be regrown this often, and so may the whole aggregate.
constexpr unsigned MaxRestarts = 20;
// Two monomers overlap when closer than the contact distance by more than
// this share of their radii's sum (rounding of the placement, far below
// ContactTolerance).
constexpr double PlacementSlack = 1e-9;

using V = Vect3<double>;

// Indexed m[row][column] and applied to column vectors.
struct Matrix {
    double m[3][3];
    V operator()(const V& v) const
    {
        return V(m[0][0] * v.data[0] + m[0][1] * v.data[1] + m[0][2] * v.data[2],
                 m[1][0] * v.data[0] + m[1][1] * v.data[1] + m[1][2] * v.data[2],
                 m[2][0] * v.data[0] + m[2][1] * v.data[1] + m[2][2] * v.data[2]);
    }
    // The right factor acts first: (a * b)(v) equals a(b(v)). Join relies on this when it spins a
    // cluster before aligning it.
    Matrix operator*(const Matrix& b) const
    {
        Matrix c;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) c.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        return c;
    }
};

// The scalar part comes first and q must have unit length, or the result also distorts. For
// example (1, 0, 0, 0) gives the identity and (0, 0, 0, 1) half a turn about z.
Matrix FromQuaternion(const double q[4])
{
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    return Matrix{{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                   {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                   {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

// Rotation by angle about the unit axis u (Rodrigues).
Matrix AboutAxis(const V& u, double c, double s)
{
    // The angle comes as its cosine c and sine s, which Align has from its products without
    // trigonometric calls. Half a turn (c = -1, s = 0) gives t = 2, which about z is the diagonal
    // -1, -1, 1.
    const double t = 1 - c, x = u.data[0], y = u.data[1], z = u.data[2];
    return Matrix{{{c + t * x * x, t * x * y - s * z, t * x * z + s * y},
                   {t * x * y + s * z, c + t * y * y, t * y * z - s * x},
                   {t * x * z - s * y, t * y * z + s * x, c + t * z * z}}};
}

// The rotation that turns the direction of v into that of w.
Matrix Align(const V& v, const V& w)
{
    // Between vectors, * is the cross product. Sine and cosine still carry the factor |v||w|,
    // hence the divisions by norm: v = (1, 0, 0) and w = (0, 2, 0) give sine 2, cosine 0, norm 2,
    // a quarter turn about z.
    const V cross = v * w;
    const double sine = cross.Mod(), cosine = v.Scalar(w);
    const double norm = v.Mod() * w.Mod();
    // A zero vector has no direction to turn. This is the usual case for a single monomer, which
    // lies at its own cluster's centre.
    if (norm == 0) return Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // For nearly parallel vectors the cross product is too short to give a reliable axis, so the
    // sign of the cosine decides between no turn and half a turn.
    if (sine <= 1e-14 * norm) {
        if (cosine > 0) return Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        // Opposite: half a turn about any axis normal to v.
        V n = std::fabs(v.data[0]) < std::fabs(v.data[1]) ? v * V(1, 0, 0) : v * V(0, 1, 0);
        n = n / n.Mod();
        return AboutAxis(n, -1, 0);
    }
    return AboutAxis(cross / sine, cosine / norm, sine / norm);
}

// A point of the circle where the sphere of radius ra about a meets the one
// of radius rb about b, at the angle t about the axis a-b. The radii are
// taken as meeting (the caller chose them so); rounding is clamped.
V CirclePoint(const V& a, double ra, const V& b, double rb, double t, PortableRandom& random)
{
    V axis = b - a;
    const double d = axis.Mod();
    // With coinciding centres there is no axis, so any point at distance ra will do and t is not
    // used. Join gets here when cluster one is still a single monomer.
    if (d <= 1e-12 * (ra + rb + 1e-300)) return a + random.Direction() * ra;
    axis = axis / d;
    // x is the distance from a along the axis to the circle's plane and h the circle's radius.
    // With d = 5, ra = 3, rb = 4: x = (25 + 9 - 16) / 10 = 1.8 and h = sqrt(9 - 3.24) = 2.4.
    const double x = (d * d + ra * ra - rb * rb) / (2 * d);
    const double h = std::sqrt(std::fmax(0.0, ra * ra - x * x));
    // The helper axis must not be nearly parallel to the axis, or the cross product would vanish;
    // x serves unless the axis leans strongly towards it.
    V u = std::fabs(axis.data[0]) < 0.9 ? axis * V(1, 0, 0) : axis * V(0, 1, 0);
    u = u / u.Mod();
    const V v = axis * u;
    return a + axis * x + u * (h * std::cos(t)) + v * (h * std::sin(t));
}

// A half-open range of the sphere array with its centre and radius of gyration. Both are carried
// forward from join to join instead of being summed again, so they must be replaced whenever the
// range changes or moves.
struct Cluster {
    size_t first, last;
    V centre;
    double mass; // the number of monomers, each counted once
    double rg;
};

// Works in place on the caller's spheres and keeps references, so request, random source and array
// must outlive it. The scratch vectors are shared by all joins, so one Grower cannot run two joins
// at once.
class Grower {
public:
    Grower(const FractalAggregateRequest& rq, PortableRandom& rnd, std::vector<AggregateSphere>& s)
        : request(rq), random(rnd), spheres(s)
    {
    }

    // The scaling law solved for Rg: with radius 1, prefactor 1 and dimension 2, 100 monomers
    // should have Rg = 10.
    double Target(size_t n) const
    {
        return request.radius * std::pow(static_cast<double>(n) / request.prefactor, 1.0 / request.fractalDimension);
    }

    Cluster Single(size_t i) const { return Cluster{i, i + 1, spheres[i].center, 1.0, 0.0}; }

    // Grows spheres[first, last) one monomer at a time about spheres[first]
    // (placed at the origin); every cluster made is appended to made.
    bool GrowParticleCluster(size_t first, size_t last, Cluster& grown, std::vector<std::pair<size_t, size_t>>& made)
    {
        spheres[first].center = V(0, 0, 0);
        grown = Single(first);
        if (last - first == 1) return true;
        // The cell size and radiusMax cover the whole range, monomers not yet placed included, so
        // they stay valid bounds while the cluster grows. Hash numbers count from first.
        SphereHash hash(HashCell(first, last), last - first);
        hash.Insert(0, spheres[first].center);
        const double radiusMax = RadiusMax(first, last);
        for (size_t k = first + 1; k < last; ++k) {
            Cluster one = Single(k);
            // Sphere and cluster centre are reset together because Join measures offsets from
            // two.centre, and an earlier growth may have left an old position here. Below LawFrom
            // monomers a failed Join falls back on Stick; from that size on it ends the growth.
            spheres[k].center = V(0, 0, 0);
            one.centre = V(0, 0, 0);
            if (!Join(grown, one, hash, radiusMax, k + 1 - first < LawFrom) &&
                (k + 1 - first >= LawFrom || !Stick(grown, one, hash, radiusMax)))
                return false;
            // Inserted only once its place is settled, since Join tests the newcomer against
            // everything in the hash.
            hash.Insert(static_cast<int>(k - first), spheres[k].center);
            made.push_back({first, k + 1});
        }
        return true;
    }

    // Joins cluster two (the range right after one's) to one, moving two;
    // hash holds one's spheres, numbered from one.first.
    // soft (a single monomer below LawFrom): a distance beyond the
    // farthest reach is pulled in to it.
    bool Join(Cluster& one, const Cluster& two, const SphereHash& hash, double radiusMax1, bool soft = false)
    {
        // This is the joint size only because the two ranges adjoin.
        const size_t n = two.last - one.first;
        // Recorded on entry, before the outcome is known, so that every way of failing leaves the
        // right sizes for the final message.
        failedFirst = one.last - one.first;
        failedSecond = two.last - two.first;
        // gamma below is the distance between the two centres of mass. Two lone monomers can only
        // touch, so their contact distance sets it; the law decides from three monomers on.
        const double m1 = one.mass, m2 = two.mass, m = m1 + m2;
        double gamma;
        if (n == 2)
            gamma = Contact(one.first, two.first);
        else {
            // Solves m Rg^2 = m1 rg1^2 + m2 rg2^2 + (m1 m2 / m) gamma^2 for gamma. Adding a
            // monomer to a touching pair of radius 1 (rg 1) at prefactor 1 and dimension 2: g2 =
            // 9/2 * (3 - 2/3) = 10.5, so gamma is about 3.24.
            const double rt = Target(n);
            const double g2 = m * m / (m1 * m2) * (rt * rt - (m1 * one.rg * one.rg + m2 * two.rg * two.rg) / m);
            // Written as a negation so that a NaN is refused too.
            if (!(g2 > 0)) {
                lastFailure = "the scaling law asks for a cluster smaller than its parts";
                return false;
            }
            gamma = std::sqrt(g2);
        }

        d1.resize(one.last - one.first);
        double reach = 0;
        for (size_t i = one.first; i < one.last; ++i) {
            d1[i - one.first] = (spheres[i].center - one.centre).Mod();
            reach = std::max(reach, d1[i - one.first] + Contact(i, two.first));
        }
        // In the example of the touching pair the farthest reach is 1 + 2 = 3, less than 3.24, so
        // gamma becomes just under 3. The tiny reduction keeps rounding from closing the interval
        // of possible contacts.
        if (soft && gamma > reach) gamma = reach * (1 - 1e-9);
        d2.resize(two.last - two.first);
        double d2max = 0, r2max = 0;
        for (size_t j = two.first; j < two.last; ++j) {
            d2[j - two.first] = (spheres[j].center - two.centre).Mod();
            d2max = std::max(d2max, d2[j - two.first]);
            r2max = std::max(r2max, spheres[j].radius);
        }
        const double f = 1.0 - request.overlap;

        // Monomers of one that some monomer of two can touch at distance
        // gamma between the centres of mass.
        candidates.clear();
        // A coarse filter that compares distances from one's centre. With gamma = 10 and d2max =
        // 3, two's monomers lie at 7 to 13; for smax = 2 a monomer at di = 4 reaches only 6 and is
        // dropped, one at di = 6 reaches 8 and stays.
        for (size_t i = one.first; i < one.last; ++i) {
            const double di = d1[i - one.first];
            const double smax = (spheres[i].radius + r2max) * f;
            if (gamma - d2max <= di + smax && di - smax - gamma <= d2max) candidates.push_back(i);
        }
        if (candidates.empty()) {
            lastFailure = "no monomer lies at the distance the scaling law asks";
            return false;
        }

        size_t tried = 0;
        for (size_t left = candidates.size(); left > 0 && tried < PairsPerJoin; --left, ++tried) {
            // Draw without replacement.
            const size_t pick = static_cast<size_t>(random.Index(left));
            const size_t i = candidates[pick];
            // The drawn entry moves behind the part still open to drawing, which shrinks by one
            // each round.
            std::swap(candidates[pick], candidates[left - 1]);
            const double di = d1[i - one.first];
            // Monomer j can touch i only if its distance from one's centre closes two triangles:
            // one with sides gamma and dj, one with sides di and s. Both ranges must overlap.
            partners.clear();
            for (size_t j = two.first; j < two.last; ++j) {
                const double s = Contact(i, j), dj = d2[j - two.first];
                if (std::max(std::fabs(gamma - dj), std::fabs(di - s)) <= std::min(gamma + dj, di + s))
                    partners.push_back(j);
            }
            if (partners.empty()) continue;
            const size_t j = partners[static_cast<size_t>(random.Index(partners.size()))];
            const double s = Contact(i, j), dj = d2[j - two.first];
            // The distances that satisfy both triangles. With gamma = 5, dj = 2, di = 4, s = 2 the
            // ranges 3 to 7 and 2 to 6 leave 3 to 6.
            const double lo = std::max(std::fabs(gamma - dj), std::fabs(di - s)), hi = std::min(gamma + dj, di + s);
            for (int attempt = 0; attempt < PlacementsPerPair; ++attempt) {
                const double rho = lo + (hi - lo) * random.Uniform();
                // p is where monomer j will sit: rho from one's centre and exactly the contact
                // distance from monomer i.
                const V p = CirclePoint(one.centre, rho, spheres[i].center, s,
                                        2 * PortableRandom::Pi * random.Uniform(), random);
                // The new centre of two lies gamma from one's centre and dj from p, so a rigid
                // turn can bring j onto p. If j is at two's centre, lo and hi both equal gamma and
                // p itself is the centre.
                const V c2 =
                    dj > 0 ? CirclePoint(one.centre, gamma, p, dj, 2 * PortableRandom::Pi * random.Uniform(), random)
                           : p;
                double q[4];
                random.Rotation(q);
                // The random spin comes first and Align then brings j's offset into line with p -
                // c2, which leaves two's turn about that line random.
                const Matrix spin = FromQuaternion(q);
                const Matrix turn = Align(spin(spheres[j].center - two.centre), p - c2) * spin;
                // Trial positions stay apart from the spheres until the overlap test passes, so a
                // rejected attempt leaves cluster two unchanged for the next one.
                placed.resize(two.last - two.first);
                for (size_t b = two.first; b < two.last; ++b)
                    placed[b - two.first] = c2 + turn(spheres[b].center - two.centre);
                // Sets the touching monomer to p itself, free of the rounding of the matrix
                // products.
                placed[j - two.first] = p;
                if (Overlaps(one, two, hash, radiusMax1)) continue;
                for (size_t b = two.first; b < two.last; ++b) spheres[b].center = placed[b - two.first];
                // Turning two about its own centre does not move that centre, so c2 stands for all
                // its monomers. The new rg inverts the formula used for gamma: a pair at distance
                // 2 gets rg2 = 1 * 1 * 4 / 4 = 1.
                const V centre = (one.centre * m1 + c2 * m2) / m;
                const double rg2 =
                    (m1 * one.rg * one.rg + m2 * two.rg * two.rg) / m + m1 * m2 * gamma * gamma / (m * m);
                one = Cluster{one.first, two.last, centre, m, std::sqrt(rg2)};
                return true;
            }
        }
        lastFailure = "every placement tried overlapped";
        return false;
    }

    // Sticks the single monomer two to a random monomer of one, touching in
    // a random direction: the start of a growth where the law cannot hold.
    bool Stick(Cluster& one, const Cluster& two, const SphereHash& hash, double radiusMax1)
    {
        // Only this one sphere is placed, so two must be a single monomer.
        const size_t j = two.first;
        const double m1 = one.mass, m2 = two.mass, m = m1 + m2;
        placed.resize(1);
        for (int attempt = 0; attempt < PlacementsPerPair * 8; ++attempt) {
            const size_t i = one.first + static_cast<size_t>(random.Index(one.last - one.first));
            // Exactly at contact distance; PlacementSlack keeps rounding from counting the touched
            // monomer as an overlap.
            placed[0] = spheres[i].center + random.Direction() * Contact(i, j);
            if (Overlaps(one, two, hash, radiusMax1)) continue;
            spheres[j].center = placed[0];
            // Here the distance is a result of the placement, not a demand of the law, so rg
            // becomes whatever the position gives.
            const double gamma = (placed[0] - one.centre).Mod();
            const V centre = (one.centre * m1 + placed[0] * m2) / m;
            const double rg2 = m1 * one.rg * one.rg / m + m1 * m2 * gamma * gamma / (m * m);
            one = Cluster{one.first, two.last, centre, m, std::sqrt(rg2)};
            return true;
        }
        return false;
    }

    double RadiusMax(size_t first, size_t last) const
    {
        double r = 0;
        for (size_t i = first; i < last; ++i) r = std::max(r, spheres[i].radius);
        return r;
    }

    // The largest contact distance two monomers of the range can have, reached with no overlap
    // allowed.
    double HashCell(size_t first, size_t last) const { return 2.0 * RadiusMax(first, last); }

    // Points only to string literals, so it needs no owner; it ends up in the message of
    // GrowFractalAggregate.
    const char* lastFailure = "";
    size_t failedFirst = 0, failedSecond = 0; // the sizes of the join that failed last

private:
    // Centre distance of two touching monomers: radii of 1 and an overlap of 0.1 give 1.8.
    double Contact(size_t i, size_t j) const
    {
        return (spheres[i].radius + spheres[j].radius) * (1.0 - request.overlap);
    }

    // Tests the trial positions in placed, which must be filled for all of two. Pairs within two
    // need no test, as a rigid motion keeps their distances.
    bool Overlaps(const Cluster& one, const Cluster& two, const SphereHash& hash, double radiusMax1) const
    {
        const double f = 1.0 - request.overlap;
        for (size_t b = two.first; b < two.last; ++b) {
            const V& pb = placed[b - two.first];
            const double rb = spheres[b].radius;
            // The search distance uses one's largest radius, so no monomer of one that could
            // overlap lies beyond it. The callback answers false on an overlap, which makes clear
            // false.
            const bool clear = hash.ForNear(pb, (rb + radiusMax1) * f, [&](int number) {
                const AggregateSphere& a = spheres[one.first + static_cast<size_t>(number)];
                const double sum = a.radius + rb;
                const double limit = sum * (f - PlacementSlack);
                const V d = a.center - pb;
                return d.Scalar(d) >= limit * limit;
            });
            if (!clear) return true;
        }
        return false;
    }

    const FractalAggregateRequest& request;
    PortableRandom& random;
    std::vector<AggregateSphere>& spheres;
    std::vector<double> d1, d2;
    // These hold indices into the whole sphere array, while d1, d2 and placed count from the start
    // of their cluster.
    std::vector<size_t> candidates, partners;
    std::vector<V> placed;
};

bool CheckRequest(const FractalAggregateRequest& r)
{
    // The first rule broken supplies the text. The range tests on floating-point values are
    // negated so that a NaN, for which every comparison is false, is refused.
    const char* what = nullptr;
    if (r.count < 1 || r.count > MaxMonomers)
        what = "The number of monomers must lie in 1 to 10000000";
    else if (!(r.fractalDimension >= 1.0 && r.fractalDimension <= 3.0))
        what = "The fractal dimension must lie in 1 to 3";
    else if (!(r.prefactor > 0.0 && std::isfinite(r.prefactor)))
        what = "The prefactor must be a positive number";
    else if (!(r.radius > 0.0 && std::isfinite(r.radius)))
        what = "The monomer radius must be a positive number";
    else if (!(r.radiusSpread >= 1.0 && std::isfinite(r.radiusSpread)))
        what = "The geometric standard deviation of the radii must be at least 1";
    else if (!(r.overlap >= 0.0 && r.overlap < 1.0))
        what = "The overlap factor must lie in 0 to 1 (1 excluded)";
    else if (r.method == AggregationMethod::ClusterCluster && r.subclusterSize != 0 && r.subclusterSize < 3)
        what = "Cluster-cluster seeds must hold at least 3 monomers";
    if (what == nullptr) return true;
    MessageOf(MessageError, "GrowFractalAggregate. %s.\n", what);
    return false;
}

// Grows once; false when a join found no place.
bool GrowOnce(const FractalAggregateRequest& request, Grower& grower, PortableRandom& random,
              std::vector<AggregateSphere>& spheres, std::vector<std::pair<size_t, size_t>>& made, unsigned& restarts)
{
    const size_t n = spheres.size();
    // Fewer than 6 monomers cannot make two seeds of 3, so they are grown one at a time. The
    // cluster itself is dropped; the result is in spheres and made.
    Cluster whole;
    if (request.method == AggregationMethod::ParticleCluster || n < 6)
        return grower.GrowParticleCluster(0, n, whole, made);

    // Seeds of nearly equal sizes, at least 3 each.
    const size_t wanted = request.subclusterSize != 0 ? request.subclusterSize : DefaultSubclusterSize;
    // Rounds n / wanted to the nearest number, and the cap keeps 3 monomers per seed: n = 8 with
    // wanted = 3 gives 9 / 3 = 3, cut to 2 seeds of 4.
    size_t seeds = std::max<size_t>(1, (n + wanted / 2) / wanted);
    seeds = std::min(seeds, n / 3);
    std::vector<Cluster> level;
    size_t first = 0;
    for (size_t k = 0; k < seeds; ++k) {
        // The first n % seeds seeds take one monomer more, so the ranges cover everything without
        // gaps: 100 in 3 seeds gives 34, 33, 33.
        const size_t last = first + n / seeds + (k < n % seeds ? 1 : 0);
        Cluster c;
        // A seed that cannot be grown is grown again, its radii in another
        // order (the same sample of radii).
        const size_t before = made.size();
        bool grown = grower.GrowParticleCluster(first, last, c, made);
        for (unsigned again = 0; !grown && again < MaxRestarts; ++again) {
            ++restarts;
            // Forgets the ranges of the failed growth, whose positions are about to be
            // overwritten, so that the fit does not count them.
            made.resize(before);
            // A shuffle of the radii within this seed only. Even with equal radii the next growth
            // differs, because the random stream has moved on.
            for (size_t i = last - 1; i > first; --i)
                std::swap(spheres[i].radius, spheres[first + static_cast<size_t>(random.Index(i - first + 1))].radius);
            grown = grower.GrowParticleCluster(first, last, c, made);
        }
        if (!grown) return false;
        level.push_back(c);
        first = last;
    }
    // Joins neighbours level by level, so 5 clusters become 3, then 2, then 1.
    while (level.size() > 1) {
        std::vector<Cluster> up;
        for (size_t k = 0; k + 1 < level.size(); k += 2) {
            Cluster one = level[k];
            // Built afresh for each join, since an earlier join may have moved these monomers.
            SphereHash hash(grower.HashCell(one.first, one.last), one.last - one.first);
            for (size_t i = one.first; i < one.last; ++i)
                hash.Insert(static_cast<int>(i - one.first), spheres[i].center);
            if (!grower.Join(one, level[k + 1], hash, grower.RadiusMax(one.first, one.last))) return false;
            made.push_back({one.first, one.last});
            up.push_back(one);
        }
        // The odd cluster out is the last one, so carrying it up keeps neighbouring entries
        // adjoining in the array.
        if (level.size() % 2 == 1) up.push_back(level.back());
        level.swap(up);
    }
    return true;
}

} // namespace

// Every centre counts alike, whatever its radius, to match the mass used in Cluster. An empty
// range gives 0; two centres 2 apart give 1.
double RadiusOfGyration(const std::vector<AggregateSphere>& spheres, size_t first, size_t last)
{
    if (last <= first) return 0;
    V centre(0, 0, 0);
    for (size_t i = first; i < last; ++i) centre += spheres[i].center;
    const double count = static_cast<double>(last - first);
    centre = centre / count;
    double sum = 0;
    for (size_t i = first; i < last; ++i) {
        const V d = spheres[i].center - centre;
        sum += d.Scalar(d);
    }
    return std::sqrt(sum / count);
}

// Fits the line ln n = ln kf + Df ln(Rg / radius) by least squares. On false the two outputs are
// left untouched.
bool FitScalingLaw(const std::vector<AggregateSphere>& spheres, const std::vector<std::pair<size_t, size_t>>& clusters,
                   double radius, double& fractalDimension, double& prefactor)
{
    // Sums over the moments of every prefix give each
    // cluster's Rg in constant time (the clusters of a particle-cluster
    // growth are all the prefixes).
    const size_t n = spheres.size();
    // Entry i sums over the spheres before i, so a range's total is the difference of two entries.
    std::vector<double> mass(n + 1, 0.0), square(n + 1, 0.0);
    std::vector<V> moment(n + 1, V(0, 0, 0));
    for (size_t i = 0; i < n; ++i) {
        mass[i + 1] = mass[i] + 1.0;
        moment[i + 1] = moment[i] + spheres[i].center;
        square[i + 1] = square[i] + spheres[i].center.Scalar(spheres[i].center);
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    size_t count = 0, smallest = n + 1, largest = 0;
    for (const auto& c : clusters) {
        const size_t size = c.second - c.first;
        if (size < LawFrom || c.second > n) continue;
        const double m = mass[c.second] - mass[c.first];
        const V centre = (moment[c.second] - moment[c.first]) / m;
        double rg2 = (square[c.second] - square[c.first]) / m - centre.Scalar(centre);
        // Cancellation matters for small clusters far from the origin: take
        // those directly.
        if (size < 64 || !(rg2 > 0)) {
            const double rg = RadiusOfGyration(spheres, c.first, c.second);
            rg2 = rg * rg;
        }
        // A cluster without extent would put the logarithm at minus infinity.
        if (!(rg2 > 0)) continue;
        // Half the logarithm of the square is ln(Rg / radius), which saves a square root.
        const double x = 0.5 * std::log(rg2 / (radius * radius)), y = std::log(static_cast<double>(size));
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++count;
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
    }
    // One size alone fixes no slope.
    if (count < 2 || smallest == largest) return false;
    const double k = static_cast<double>(count);
    // The slope is the dimension and the intercept the logarithm of the prefactor. Points (0, 0)
    // and (1, 2) give (2 * 2 - 1 * 2) / (2 * 1 - 1) = 2 and a prefactor of exp(0) = 1.
    const double slope = (k * sxy - sx * sy) / (k * sxx - sx * sx);
    fractalDimension = slope;
    prefactor = std::exp((sy - slope * sx) / k);
    return true;
}

bool GrowFractalAggregate(const FractalAggregateRequest& request, FractalAggregate& result)
{
    result = FractalAggregate();
    if (!CheckRequest(request)) return false;
    // Kept in the result so that a run with a fresh seed can be repeated by requesting that seed.
    result.seed = request.seeded ? request.seed : PortableRandom::FreshSeed();
    PortableRandom random(result.seed);

    std::vector<AggregateSphere>& spheres = result.spheres;
    spheres.resize(request.count);
    Grower grower(request, random, spheres);
    bool grown = false;
    unsigned restarts = 0;
    // Up to 21 attempts. The random stream is not reseeded between them, so each one draws new
    // values.
    for (unsigned attempt = 0; attempt <= MaxRestarts && !grown; ++attempt) {
        // Radii anew with each attempt: a large monomer that came too late
        // comes elsewhere.
        for (AggregateSphere& s : spheres) {
            s.center = V(0, 0, 0);
            // Log-normal radii with request.radius as the median: at a spread of 1.5 a normal draw
            // of 1 gives 1.5 times the radius, -1 gives the radius divided by 1.5. A spread of 1
            // takes no draw.
            s.radius = request.radiusSpread == 1.0
                           ? request.radius
                           : request.radius * std::exp(std::log(request.radiusSpread) * random.Normal());
        }
        result.clusters.clear();
        // The same counter also collects the regrown seeds from GrowOnce.
        if (attempt > 0) ++restarts;
        grown = GrowOnce(request, grower, random, spheres, result.clusters, restarts);
    }
    if (!grown) {
        MessageOf(MessageError,
                  "GrowFractalAggregate. No aggregate of %zu monomers at Df %g and kf %g by %s aggregation after %u "
                  "attempts: joining %zu and %zu monomers, %s.\n",
                  request.count, request.fractalDimension, request.prefactor,
                  request.method == AggregationMethod::ParticleCluster ? "particle-cluster" : "cluster-cluster",
                  MaxRestarts + 1, grower.failedFirst, grower.failedSecond, grower.lastFailure);
        // A failed call hands back an empty result, without the partly placed spheres.
        result = FractalAggregate();
        return false;
    }
    result.restarts = restarts;

    // Centre on the centre of the monomers.
    V centre(0, 0, 0);
    for (const AggregateSphere& s : spheres) centre += s.center;
    centre = centre / static_cast<double>(spheres.size());
    for (AggregateSphere& s : spheres) s.center -= centre;

    // Measured from the final positions, so it can be compared with the target beside it, which
    // comes from the law alone.
    result.radiusOfGyration = RadiusOfGyration(spheres, 0, spheres.size());
    result.targetRadiusOfGyration = grower.Target(spheres.size());
    // Uses the same reference radius as Target, so the fitted values compare with the requested
    // ones. Zeros mean that no fit was possible, as with too few clusters, and the growth still
    // counts as a success.
    if (!FitScalingLaw(spheres, result.clusters, request.radius, result.fractalDimension, result.prefactor)) {
        result.fractalDimension = 0;
        result.prefactor = 0;
    }
    return true;
}
