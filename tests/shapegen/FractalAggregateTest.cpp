// The fractal aggregate generator: the scaling law of the grown aggregate
// and its clusters, the contact rule, connectedness, seeds, and refusals.
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/FractalAggregate.h"
#include "shapegen/PortableRandom.h"
#include "tests/util/TestUtil.h"

namespace {

// Pairs closer than the contact distance beyond the tolerance, counted by
// brute force.
size_t Overlapping(const std::vector<AggregateSphere>& s, double overlap)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i)
        for (size_t j = i + 1; j < s.size(); ++j) {
            // The tolerance is a fraction of the radius sum, so the rule works the same at any
            // length scale. Two radii of 2.5 with overlap 0.1 have a contact distance of 5 * 0.9 =
            // 4.5, and only a pair closer than 4.5 minus the tolerance is counted.
            const double sum = s[i].radius + s[j].radius;
            if ((s[i].center - s[j].center).Mod() < sum * (1 - overlap) - ContactTolerance * sum) ++n;
        }
    return n;
}

// Whether the contact graph (centres within the contact distance and the
// tolerance) joins every sphere.
bool Connected(const std::vector<AggregateSphere>& s, double overlap)
{
    // Union-find over the sphere indices: each sphere starts as the root of its own tree, and
    // parts counts the trees still separate.
    std::vector<size_t> parent(s.size());
    std::iota(parent.begin(), parent.end(), size_t{0});
    // Returns the root of i's tree. On the way up each visited node is linked to its grandparent,
    // which shortens the path for later calls without changing which tree a node belongs to.
    auto root = [&](size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    size_t parts = s.size();
    for (size_t i = 0; i < s.size(); ++i)
        for (size_t j = i + 1; j < s.size(); ++j) {
            const double sum = s[i].radius + s[j].radius;
            // Only pairs that are too far apart are skipped. A pair that overlaps too deeply still
            // counts as joined here, so this check says nothing about overlap and has to be used
            // together with Overlapping.
            if ((s[i].center - s[j].center).Mod() > sum * (1 - overlap) + ContactTolerance * sum) continue;
            const size_t a = root(i), b = root(j);
            if (a != b) {
                // Root is linked to root, not i to j: relinking i alone would cut it loose from
                // the rest of its tree. Pairs that already share a root must not lower the count,
                // or a ring of spheres would be subtracted twice.
                parent[a] = b;
                --parts;
            }
        }
    // One sphere is connected; an empty set leaves parts at 0 and is reported as not connected.
    return parts == 1;
}

struct LawCase {
    const char* what;
    AggregationMethod method;
    size_t count;
    double df, kf;
    // Rows may leave out the last two values: a spread of 1 then means equal radii, and an overlap
    // of 0 means spheres that just touch.
    double spread = 1.0;
    double overlap = 0.0;
};

class ScalingLaw : public ::testing::TestWithParam<LawCase> {};

// Over 20 seeds each: the final Rg within 1 % of a (N / kf)^(1 / Df), the
// fit over the growth's clusters within 0.05 of Df, no overlap beyond the
// rule, one connected aggregate centred on its centre of mass.
TEST_P(ScalingLaw, HoldsOverSeeds)
{
    const LawCase& c = GetParam();
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        FractalAggregateRequest rq;
        rq.count = c.count;
        rq.fractalDimension = c.df;
        rq.prefactor = c.kf;
        // A radius other than 1 matters: with 1, a factor of the radius missing from the law or
        // from the fit would not show.
        rq.radius = 2.5;
        rq.radiusSpread = c.spread;
        rq.overlap = c.overlap;
        rq.method = c.method;
        rq.seeded = true;
        rq.seed = seed;
        FractalAggregate a;
        // A fatal assertion leaves the whole test body, so the remaining seeds of the row are not
        // tried. The checks below read the spheres and clusters and need a finished aggregate.
        ASSERT_TRUE(GrowFractalAggregate(rq, a)) << c.what << ", seed " << seed;
        ASSERT_EQ(a.spheres.size(), c.count);
        EXPECT_EQ(a.seed, seed);
        // For the first soot row this is 2.5 * (96 / 1.3)^(1 / 1.8) = 2.5 * 10.91, about 27.3.
        const double target = rq.radius * std::pow(c.count / c.kf, 1 / c.df);
        // Measured again from the sphere centres, so that the radius the generator reports is
        // compared with its own output and not merely with the law.
        const double rg = RadiusOfGyration(a.spheres, 0, a.spheres.size());
        EXPECT_NEAR(rg / target, 1.0, 0.01) << c.what << ", seed " << seed;
        EXPECT_NEAR(a.radiusOfGyration, rg, 1e-9 * rg);
        double df = 0, kf = 0;
        // The fit is repeated from the returned clusters, which index into the returned spheres.
        // The two checks on a.fractalDimension and a.prefactor then hold only if spheres, clusters
        // and reported figures belong to the same growth.
        ASSERT_TRUE(FitScalingLaw(a.spheres, a.clusters, rq.radius, df, kf));
        EXPECT_NEAR(df, c.df, 0.05) << c.what << ", seed " << seed;
        EXPECT_NEAR(a.fractalDimension, df, 1e-9);
        EXPECT_NEAR(a.prefactor, kf, 1e-9);
        EXPECT_EQ(Overlapping(a.spheres, c.overlap), 0u) << c.what << ", seed " << seed;
        EXPECT_TRUE(Connected(a.spheres, c.overlap)) << c.what << ", seed " << seed;
        // Every sphere counts the same whatever its radius, so with spread radii it is the plain
        // mean of the centres that has to lie at the origin, not a mean weighted by volume.
        Vect3<double> centre(0, 0, 0);
        for (const AggregateSphere& s : a.spheres) centre += s.center;
        EXPECT_LT((centre / static_cast<double>(c.count)).Mod(), 1e-9 * target);
        // The EXPECT checks do not return by themselves. Leaving after the first failing seed
        // keeps one broken row from printing the same failures for all 20 seeds.
        if (::testing::Test::HasFailure()) return;
    }
}

// The documented ranges of each method (docs/aggregates.md), at their
// corners and at the soot values.
const LawCase lawCases[] = {
    {"soot by cluster-cluster", AggregationMethod::ClusterCluster, 96, 1.8, 1.3},
    {"cluster-cluster, lowest Df", AggregationMethod::ClusterCluster, 96, 1.5, 1.3},
    {"cluster-cluster, Df 1.5 at kf 2", AggregationMethod::ClusterCluster, 96, 1.5, 2.0},
    {"cluster-cluster, highest Df", AggregationMethod::ClusterCluster, 96, 2.2, 1.3},
    {"cluster-cluster, low kf", AggregationMethod::ClusterCluster, 96, 1.8, 0.8},
    {"soot by particle-cluster", AggregationMethod::ParticleCluster, 96, 1.8, 1.3},
    {"particle-cluster, Df 1.5", AggregationMethod::ParticleCluster, 96, 1.5, 2.0},
    {"particle-cluster, Df 2.5 at kf 1", AggregationMethod::ParticleCluster, 96, 2.5, 1.0},
    {"particle-cluster, Df 2.5 at kf 2", AggregationMethod::ParticleCluster, 96, 2.5, 2.0},
    {"particle-cluster, compact", AggregationMethod::ParticleCluster, 96, 3.0, 0.8},
    {"lognormal radii, overlapping", AggregationMethod::ClusterCluster, 96, 1.8, 1.3, 1.25, 0.1},
    {"lognormal radii, particle-cluster", AggregationMethod::ParticleCluster, 96, 2.0, 1.3, 1.25},
    {"wide lognormal radii: seeds grown again", AggregationMethod::ClusterCluster, 96, 1.8, 1.3, 1.6},
    {"an odd count: unequal joins", AggregationMethod::ClusterCluster, 77, 1.8, 1.3},
};

// Each row becomes a test of its own, named by its index, so a row inserted in the middle
// renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(Ranges, ScalingLaw, ::testing::ValuesIn(lawCases));

TEST(FractalAggregate, SeedRepeatsAndFreshSeedsDiffer)
{
    FractalAggregateRequest rq;
    rq.count = 40;
    FractalAggregate first, again;
    // This request leaves seeded at its default; the generator has to report the seed it used in
    // first.seed, as that is the only way the run can be repeated.
    ASSERT_TRUE(GrowFractalAggregate(rq, first));
    rq.seeded = true;
    rq.seed = first.seed;
    ASSERT_TRUE(GrowFractalAggregate(rq, again));
    ASSERT_EQ(again.spheres.size(), first.spheres.size());
    // Coordinates are compared exactly, without a tolerance: the same seed has to go through the
    // same draws and the same arithmetic.
    for (size_t i = 0; i < first.spheres.size(); ++i) {
        EXPECT_EQ(again.spheres[i].center.x(), first.spheres[i].center.x());
        EXPECT_EQ(again.spheres[i].center.z(), first.spheres[i].center.z());
    }
    rq.seed = first.seed + 1;
    FractalAggregate other;
    ASSERT_TRUE(GrowFractalAggregate(rq, other));
    EXPECT_NE(other.spheres.back().center.x(), first.spheres.back().center.x());
}

// The engine's sequence is fixed by the C++ standard (its 10 000th value from
// the default seed), and the distributions are ours: uniform numbers lie in
// [0, 1) and indices below n.
TEST(FractalAggregate, PortableRandomIsTheStandardEngine)
{
    std::mt19937_64 engine;
    // Skipping 9999 values makes the next call return the 10 000th.
    engine.discard(9999);
    EXPECT_EQ(engine(), 9981545732273789042ull);
    // 5489 is the default seed of std::mt19937_64, written out here.
    PortableRandom r(5489u);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const double u = r.Uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        ASSERT_LT(r.Index(7), 7u);
        sum += r.Normal();
        ASSERT_NEAR(r.Direction().Mod(), 1.0, 1e-12);
    }
    // The mean of 10 000 normal deviates has a standard error of 1 / sqrt(10000) = 0.01, so the
    // bound is five standard errors wide. The fixed seed makes the result repeatable.
    EXPECT_NEAR(sum / 10000, 0.0, 0.05);
}

TEST(FractalAggregate, RefusalsSayWhy)
{
    struct Row {
        const char* what;
        // A plain function pointer is enough because the lambdas of the table capture nothing.
        void (*set)(FractalAggregateRequest&);
        const char* message;
    };
    const Row rows[] = {
        {"no monomers", [](FractalAggregateRequest& r) { r.count = 0; },
         "GrowFractalAggregate. The number of monomers must lie in 1 to 10000000.\n"},
        {"more than memory should hold", [](FractalAggregateRequest& r) { r.count = 10000001; },
         "GrowFractalAggregate. The number of monomers must lie in 1 to 10000000.\n"},
        {"Df above 3", [](FractalAggregateRequest& r) { r.fractalDimension = 3.5; },
         "GrowFractalAggregate. The fractal dimension must lie in 1 to 3.\n"},
        {"kf zero", [](FractalAggregateRequest& r) { r.prefactor = 0; },
         "GrowFractalAggregate. The prefactor must be a positive number.\n"},
        {"radius not a number", [](FractalAggregateRequest& r) { r.radius = std::nan(""); },
         "GrowFractalAggregate. The monomer radius must be a positive number.\n"},
        {"spread below 1", [](FractalAggregateRequest& r) { r.radiusSpread = 0.9; },
         "GrowFractalAggregate. The geometric standard deviation of the radii must be at least 1.\n"},
        {"overlap 1", [](FractalAggregateRequest& r) { r.overlap = 1; },
         "GrowFractalAggregate. The overlap factor must lie in 0 to 1 (1 excluded).\n"},
        {"seeds of two", [](FractalAggregateRequest& r) { r.subclusterSize = 2; },
         "GrowFractalAggregate. Cluster-cluster seeds must hold at least 3 monomers.\n"},
        {"compact clusters cannot be joined",
         [](FractalAggregateRequest& r) {
             // The method is left alone, so this row relies on cluster-cluster being the default,
             // as its message says.
             r.count = 40;
             r.fractalDimension = 3;
             r.prefactor = 1.3;
         },
         "GrowFractalAggregate. No aggregate of 40 monomers at Df 3 and kf 1.3 by cluster-cluster aggregation after "
         "21 attempts: joining 14 and 13 monomers, every placement tried overlapped.\n"},
        {"a law no chain can stretch to",
         [](FractalAggregateRequest& r) {
             r.count = 40;
             r.fractalDimension = 1.2;
             // For 5 monomers the law asks for a radius of gyration of (5 / 1)^(1 / 1.2) = 3.82
             // monomer radii, while a straight chain of 5 touching spheres reaches only sqrt(8) =
             // 2.83. The fifth monomer therefore finds no place.
             r.prefactor = 1.0;
             r.method = AggregationMethod::ParticleCluster;
         },
         "GrowFractalAggregate. No aggregate of 40 monomers at Df 1.2 and kf 1 by particle-cluster aggregation after "
         "21 attempts: joining 4 and 1 monomers, no monomer lies at the distance the scaling law asks.\n"},
    };
    for (const Row& row : rows) {
        FractalAggregateRequest rq;
        rq.seeded = true;
        // The last two messages name the cluster sizes at which growth gave up, and these can
        // depend on the draws; a fixed seed keeps the expected text stable.
        rq.seed = 3;
        row.set(rq);
        FractalAggregate a;
        // The result starts with three stale spheres, so the final check proves that a refusal
        // empties it and does not just leave an untouched result empty.
        a.spheres.resize(3);
        testutil::CaptureStream err(2);
        EXPECT_FALSE(GrowFractalAggregate(rq, a)) << row.what;
        EXPECT_EQ(err.Text(), row.message) << row.what;
        EXPECT_TRUE(a.spheres.empty()) << row.what;
    }
}

TEST(FractalAggregate, SmallCountsAndTheFit)
{
    FractalAggregateRequest rq;
    rq.seeded = true;
    rq.count = 1;
    FractalAggregate a;
    ASSERT_TRUE(GrowFractalAggregate(rq, a));
    ASSERT_EQ(a.spheres.size(), 1u);
    EXPECT_EQ(a.spheres[0].center.Mod(), 0.0);
    EXPECT_EQ(a.radiusOfGyration, 0.0);
    // Nothing to fit below two cluster sizes of LawFrom or more.
    EXPECT_EQ(a.fractalDimension, 0.0);
    rq.count = 2;
    // The result of the single monomer is reused on purpose or not, but it must be replaced
    // entirely: two spheres, not three, are expected to carry the radius below.
    ASSERT_TRUE(GrowFractalAggregate(rq, a));
    EXPECT_NEAR((a.spheres[0].center - a.spheres[1].center).Mod(), 2 * rq.radius, 1e-12);
    // Each of the two centres lies one radius from the middle, so the root mean square distance is
    // exactly one radius. The monomers' own extent is not part of this measure, which is also why
    // a single monomer gives 0.
    EXPECT_NEAR(a.radiusOfGyration, rq.radius, 1e-12);

    // The fit of a set made to the law: a chain is Df 1 with kf sqrt(3) in
    // the limit; two straight chains give the slope of their sizes exactly.
    std::vector<AggregateSphere> line;
    // Centres 2 apart with radius 1 make neighbours just touch.
    for (int i = 0; i < 200; ++i) line.push_back({Vect3<double>(2.0 * i, 0, 0), 1.0});
    double df = 0, kf = 0;
    // Both clusters start at sphere 0. A chain of N has a radius of gyration of sqrt((N^2 - 1) /
    // 3), here 57.73 and 115.47: doubling N doubles the radius, hence a slope of 1 and a prefactor
    // near sqrt(3).
    ASSERT_TRUE(FitScalingLaw(line, {{0, 100}, {0, 200}}, 1.0, df, kf));
    EXPECT_NEAR(df, 1.0, 1e-3);
    EXPECT_NEAR(kf, std::sqrt(3.0), 1e-2);
    // Both ranges hold 100 spheres. One size gives no slope, so the fit must refuse even though
    // there are two clusters.
    EXPECT_FALSE(FitScalingLaw(line, {{0, 100}, {100, 200}}, 1.0, df, kf));
}

} // namespace
