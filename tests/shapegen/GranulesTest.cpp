// Granules placed in the sites of one composition: the fraction reached, no
// overlap, every ball inside the host, seeds, and refusals.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/Granules.h"
#include "tests/util/TestUtil.h"

namespace {

using P = Vect3<short int>;

// A ball of radius r about the origin in composition host, inside a shell
// of composition shell out to radius r + wall (no shell when wall is 0).
std::vector<DipoleIndexed> CoatedBall(int r, int wall, unsigned char host, unsigned char shell)
{
    std::vector<DipoleIndexed> d;
    const int R = r + wall;
    for (int x = -R; x <= R; ++x)
        for (int y = -R; y <= R; ++y)
            for (int z = -R; z <= R; ++z) {
                const int q = x * x + y * y + z * z;
                if (q > R * R) continue;
                const unsigned char m = q <= r * r ? host : shell;
                d.emplace_back(P(static_cast<short>(x), static_cast<short>(y), static_cast<short>(z)), 0,
                               Vect3<unsigned char>(m, m, m));
            }
    return d;
}

struct Case {
    const char* what;
    int radius, wall;
    double diameter, fraction;
};

// The balls' sites are the lattice points within half the diameter of
// their centres: all were host sites, now of the granules' composition;
// every other site is as it was; the centres lie a diameter apart or more;
// the lattice fraction is within the tolerance of the request.
TEST(Granules, ReachTheFractionInsideTheHostWithoutOverlap)
{
    const Case cases[] = {
        {"balls of 4 in a ball, 0.3", 16, 0, 4, 0.3},
        {"balls of 3 in the core of a coated ball, 0.2", 12, 3, 3, 0.2},
        {"balls of 2.5 (odd sites), 0.1", 10, 2, 2.5, 0.1},
        {"a tiny fraction", 12, 0, 4, 0.01},
        {"no granules asked", 8, 0, 4, 0.0},
    };
    for (const Case& c : cases) {
        const std::vector<DipoleIndexed> before = CoatedBall(c.radius, c.wall, 2, 1);
        std::vector<DipoleIndexed> after = before;
        GranuleRequest rq;
        rq.host = 2;
        rq.composition = 3;
        rq.diameter = c.diameter;
        rq.fraction = c.fraction;
        rq.seeded = true;
        rq.seed = 17;
        GranuleResult r;
        ASSERT_TRUE(PlaceGranules(after, rq, r)) << c.what;
        EXPECT_EQ(r.seed, 17u);
        size_t host = 0;
        for (const DipoleIndexed& d : before) host += d.mx == 2;
        EXPECT_EQ(r.hostSites, host) << c.what;
        EXPECT_NEAR(r.latticeFraction, c.fraction, GranuleFractionTolerance + 1e-12) << c.what;
        EXPECT_EQ(r.granules, r.centres.size());
        const double volume = 3.14159265358979323846 / 6 * c.diameter * c.diameter * c.diameter;
        EXPECT_NEAR(r.continuousFraction, r.granules * volume / host, 1e-12) << c.what;
        size_t granuleSites = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            const Vect3<double> p = after[i].GetRealPoint();
            size_t in = 0;
            for (const Vect3<double>& centre : r.centres)
                if ((p - centre).Mod() <= c.diameter / 2) ++in;
            ASSERT_LE(in, 1u) << c.what;
            if (in == 1) {
                ASSERT_EQ(before[i].mx, 2) << c.what << ": a granule site outside the host";
                ASSERT_EQ(after[i].GetMaterial(), Vect3<unsigned char>(3, 3, 3)) << c.what;
                ASSERT_EQ(after[i].GetIndex(), -1);
                ++granuleSites;
            } else {
                ASSERT_EQ(after[i].GetMaterial(), before[i].GetMaterial()) << c.what;
                ASSERT_EQ(after[i].GetIndex(), before[i].GetIndex());
            }
        }
        EXPECT_EQ(granuleSites, r.granuleSites) << c.what;
        for (size_t a = 0; a < r.centres.size(); ++a)
            for (size_t b = a + 1; b < r.centres.size(); ++b)
                ASSERT_GE((r.centres[a] - r.centres[b]).Mod(), c.diameter) << c.what;
    }
}

TEST(Granules, ASeedRepeatsAndNoneDiffers)
{
    auto place = [](bool seeded, std::uint64_t seed, GranuleResult& r) {
        std::vector<DipoleIndexed> d = CoatedBall(12, 0, 1, 1);
        GranuleRequest rq;
        rq.diameter = 3;
        rq.fraction = 0.2;
        rq.seeded = seeded;
        rq.seed = seed;
        EXPECT_TRUE(PlaceGranules(d, rq, r));
        return d;
    };
    GranuleResult a, b, c, d;
    const std::vector<DipoleIndexed> first = place(true, 5, a), again = place(true, 5, b);
    ASSERT_EQ(a.centres.size(), b.centres.size());
    for (size_t i = 0; i < a.centres.size(); ++i) ASSERT_EQ(a.centres[i], b.centres[i]);
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i].GetMaterial(), again[i].GetMaterial());
    place(false, 0, c);
    place(false, 0, d);
    EXPECT_NE(c.seed, d.seed);
    EXPECT_NE(c.centres.front(), d.centres.front());
    GranuleResult e;
    place(true, c.seed, e);
    EXPECT_EQ(e.centres, c.centres);
}

TEST(Granules, RefusalsSayWhyAndLeaveTheSites)
{
    const struct {
        const char* what;
        unsigned host;
        double diameter, fraction;
        unsigned composition;
        std::string message;
    } rows[] = {
        {"beyond saturation", 1, 4, 0.5, 2,
         "Granules. The host of composition 1 takes balls of diameter 4 up to a lattice fraction of 0.3049 "
         "(continuous 0.3045), short of the 0.5 asked (seed 3).\n"},
        {"balls wider than the host", 1, 30, 0.1, 2,
         "Granules. The host of composition 1 takes balls of diameter 30 up to a lattice fraction of 0.0000 "
         "(continuous 0.0000), short of the 0.1 asked (seed 3).\n"},
        {"no host", 7, 4, 0.1, 2, "Granules. No site has composition 7: there is no host for the granules.\n"},
        {"composition 0", 1, 4, 0.1, 0, "Granules. The host's and the granules' compositions must lie in 1 to 255.\n"},
        {"diameter 0", 1, 0, 0.1, 2, "Granules. The diameter must be a positive number.\n"},
        {"fraction above 1", 1, 4, 1.5, 2, "Granules. The fraction must lie in 0 to 1.\n"},
    };
    for (const auto& row : rows) {
        const std::vector<DipoleIndexed> before = CoatedBall(12, 0, 1, 1);
        std::vector<DipoleIndexed> after = before;
        GranuleRequest rq;
        rq.host = row.host;
        rq.diameter = row.diameter;
        rq.fraction = row.fraction;
        rq.composition = row.composition;
        rq.seeded = true;
        rq.seed = 3;
        GranuleResult r;
        testutil::CaptureStream err(2);
        EXPECT_FALSE(PlaceGranules(after, rq, r)) << row.what;
        EXPECT_EQ(err.Text(), row.message) << row.what;
        for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(after[i].GetMaterial(), before[i].GetMaterial());
    }
}

} // namespace
