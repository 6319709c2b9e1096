// Granules placed in the sites of one composition: the fraction reached, no
// overlap, every ball inside the host, seeds, and refusals.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Messages.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"
#include "shapegen/Granules.h"
#include "shapegen/RequestText.h"
#include "shapegen/SiteRule.h"
#include "shapegen/TargetRequest.h"
#include "tests/util/TestUtil.h"

namespace {

using P = Vect3<short int>;

// A ball of radius r about the origin in composition host, inside a shell
// of composition shell out to radius r + wall (no shell when wall is 0).
std::vector<DipoleIndexed> CoatedBall(int r, int wall, unsigned char host, unsigned char shell)
{
    // The index is checked nowhere here, but the order matters: the loops give a fixed order, x
    // slowest and z fastest, so two calls with the same arguments agree position by position and
    // the tests can compare sites by their place in the vector.
    std::vector<DipoleIndexed> d;
    const int R = r + wall;
    for (int x = -R; x <= R; ++x)
        for (int y = -R; y <= R; ++y)
            for (int z = -R; z <= R; ++z) {
                // The test stays in whole numbers, so points exactly on a surface are decided
                // without rounding and belong to the inside. With r 12 and wall 3, R is 15: q up
                // to 144 is host, 145 to 225 is shell, and anything above is left out. With wall
                // 0, R equals r and the shell composition is never used.
                const int q = x * x + y * y + z * z;
                if (q > R * R) continue;
                const unsigned char m = q <= r * r ? host : shell;
                d.emplace_back(P(static_cast<short>(x), static_cast<short>(y), static_cast<short>(z)), 0,
                               Vect3<unsigned char>(m, m, m));
            }
    return d;
}

// Lengths are in lattice units. The radius is that of the host core alone, with the wall added
// outside it, and the fraction is a share of the host's sites, not of the whole target.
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
    // The last two rows cover the low end. A ball of radius 12 has about 7200 sites, so a fraction
    // of 0.01 is some 72 of them, or about two balls of diameter 4. A fraction of 0 must succeed
    // as a request rather than be refused.
    const Case cases[] = {
        {"balls of 4 in a ball, 0.3", 16, 0, 4, 0.3},
        {"balls of 3 in the core of a coated ball, 0.2", 12, 3, 3, 0.2},
        {"balls of 2.5 (odd sites), 0.1", 10, 2, 2.5, 0.1},
        {"a tiny fraction", 12, 0, 4, 0.01},
        {"no granules asked", 8, 0, 4, 0.0},
    };
    for (const Case& c : cases) {
        // PlaceGranules rewrites the vector it is given, so the untouched copy is the only record
        // of which sites were host.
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
        // This has to be an ASSERT: everything below reads r, which means nothing for these checks
        // if the placement was refused.
        ASSERT_TRUE(PlaceGranules(after, rq, r)) << c.what;
        EXPECT_EQ(r.seed, 17u);
        size_t host = 0;
        // The comparison adds 1 or 0. Looking at mx alone is enough because CoatedBall gives all
        // three components the same composition.
        for (const DipoleIndexed& d : before) host += d.mx == 2;
        EXPECT_EQ(r.hostSites, host) << c.what;
        // The extra 1e-12 absorbs rounding when the fraction reached lies right at the edge of the
        // tolerance.
        EXPECT_NEAR(r.latticeFraction, c.fraction, GranuleFractionTolerance + 1e-12) << c.what;
        EXPECT_EQ(r.granules, r.centres.size());
        // The continuous fraction uses the volume pi d^3 / 6 with each host site as one unit of
        // volume, so it differs from the lattice fraction. A ball of diameter 2.5 centred on a
        // lattice point holds 7 sites, yet its volume is 8.18.
        const double volume = 3.14159265358979323846 / 6 * c.diameter * c.diameter * c.diameter;
        EXPECT_NEAR(r.continuousFraction, r.granules * volume / host, 1e-12) << c.what;
        size_t granuleSites = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            const Vect3<double> p = after[i].GetRealPoint();
            // Membership is worked out again from the reported centres, independently of the
            // compositions written, so centres and sites must agree. A count of two would mean
            // that balls share a site.
            size_t in = 0;
            for (const Vect3<double>& centre : r.centres)
                if ((p - centre).Mod() <= c.diameter / 2) ++in;
            ASSERT_LE(in, 1u) << c.what;
            if (in == 1) {
                ASSERT_EQ(before[i].mx, 2) << c.what << ": a granule site outside the host";
                ASSERT_EQ(after[i].GetMaterial(), Vect3<unsigned char>(3, 3, 3)) << c.what;
                // A site taken by a granule must also have its index set to -1, while the branch
                // below requires other sites to keep theirs.
                ASSERT_EQ(after[i].GetIndex(), -1);
                ++granuleSites;
            } else {
                ASSERT_EQ(after[i].GetMaterial(), before[i].GetMaterial()) << c.what;
                ASSERT_EQ(after[i].GetIndex(), before[i].GetIndex());
            }
        }
        EXPECT_EQ(granuleSites, r.granuleSites) << c.what;
        // Starting b at a + 1 visits each pair once and does nothing for an empty list, as no size
        // is ever reduced by one. The distance has no rounding allowance: the placement itself
        // must keep to the full diameter.
        for (size_t a = 0; a < r.centres.size(); ++a)
            for (size_t b = a + 1; b < r.centres.size(); ++b)
                ASSERT_GE((r.centres[a] - r.centres[b]).Mod(), c.diameter) << c.what;
    }
}

// Lognormal diameters: each ball's sites within its own diameter, balls at
// least the mean of their diameters apart, the fraction reached, and the
// diameters spread about their geometric mean.
TEST(Granules, LognormalDiametersReachTheFractionWithoutOverlap)
{
    const std::vector<DipoleIndexed> before = CoatedBall(16, 0, 2, 1);
    std::vector<DipoleIndexed> after = before;
    GranuleRequest rq;
    rq.host = 2;
    rq.composition = 3;
    rq.diameter = 3;
    // With a spread set, the diameter of 3 is read as the geometric mean and 1.4 as the geometric
    // standard deviation, a factor rather than a length.
    rq.spread = 1.4;
    rq.fraction = 0.2;
    rq.seeded = true;
    rq.seed = 5;
    GranuleResult r;
    ASSERT_TRUE(PlaceGranules(after, rq, r));
    EXPECT_NEAR(r.latticeFraction, 0.2, GranuleFractionTolerance + 1e-12);
    // The two lists run in parallel, diameter b belonging to centre b. The loops below index both
    // with one counter, so unequal lengths must stop the test here.
    ASSERT_EQ(r.diameters.size(), r.centres.size());
    double logs = 0, lo = 1e9, hi = 0, volumes = 0;
    for (double d : r.diameters) {
        logs += std::log(d);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
        volumes += 3.14159265358979323846 / 6 * d * d * d;
    }
    // One standard deviation reaches from 3 / 1.4 = 2.14 to 3 * 1.4 = 4.2. The bounds 2.6 and 3.6
    // lie well within that, so a real spread passes them easily while equal diameters of 3 fail
    // both.
    EXPECT_LT(lo, 2.6);
    EXPECT_GT(hi, 3.6);
    // The exponential of the mean logarithm is the geometric mean. It may stray by 0.3 because the
    // balls are a finite sample.
    EXPECT_NEAR(std::exp(logs / r.diameters.size()), 3, 0.3);
    size_t host = 0;
    for (const DipoleIndexed& d : before) host += d.mx == 2;
    EXPECT_NEAR(r.continuousFraction, volumes / host, 1e-12);
    size_t granuleSites = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        const Vect3<double> p = after[i].GetRealPoint();
        size_t in = 0;
        for (size_t b = 0; b < r.centres.size(); ++b)
            if ((p - r.centres[b]).Mod() <= r.diameters[b] / 2) ++in;
        ASSERT_LE(in, 1u);
        if (in == 1) {
            ASSERT_EQ(before[i].mx, 2) << "a granule site outside the host";
            ASSERT_EQ(after[i].GetMaterial(), Vect3<unsigned char>(3, 3, 3));
            ++granuleSites;
        } else {
            ASSERT_EQ(after[i].GetMaterial(), before[i].GetMaterial());
        }
    }
    EXPECT_EQ(granuleSites, r.granuleSites);
    // Two balls touch when their centres are the sum of their radii apart, which is half the sum
    // of the diameters: for diameters 2 and 4 the least distance is 3.
    for (size_t a = 0; a < r.centres.size(); ++a)
        for (size_t b = a + 1; b < r.centres.size(); ++b)
            ASSERT_GE((r.centres[a] - r.centres[b]).Mod(), (r.diameters[a] + r.diameters[b]) / 2);
    EXPECT_NE(GranuleSummary(rq, r).find("balls of lognormal diameters, geometric mean 3 and standard deviation 1.4"),
              std::string::npos);
}

TEST(Granules, ASeedRepeatsAndNoneDiffers)
{
    // Host and composition keep the request's defaults, so the default host must be composition 1,
    // the only one in this ball. The check inside is an EXPECT because an ASSERT returns without a
    // value and cannot stand in a lambda that returns the sites.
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
    // Both calls pass seed 0 with seeded false, so the differing seeds below show that the number
    // passed is not used then. Taking front() further down needs at least one ball, which the
    // fraction of 0.2 provides.
    place(false, 0, c);
    place(false, 0, d);
    EXPECT_NE(c.seed, d.seed);
    EXPECT_NE(c.centres.front(), d.centres.front());
    GranuleResult e;
    // The seed reported by an unseeded run must be the one it really used: given back as a fixed
    // seed, it has to yield the same centres in the same order.
    place(true, c.seed, e);
    EXPECT_EQ(e.centres, c.centres);
}

TEST(Granules, RefusalsSayWhyAndLeaveTheSites)
{
    // The first message quotes the fractions at which packing stalled for seed 3 in this very
    // ball, so changing how random numbers are drawn, or in what order, changes 0.3049 and 0.3045.
    // Balls of diameter 30 find no place in a host 24 across, hence 0.0000.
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
        {"a ball of a million sites across", 1, 1e6, 0.1, 2,
         "Granules. The host of composition 1 takes balls of diameter 1e+06 up to a lattice fraction of 0.0000 "
         "(continuous 0.0000), short of the 0.1 asked (seed 3).\n"},
        {"no host", 7, 4, 0.1, 2, "Granules. No site has composition 7: there is no host for the granules.\n"},
        {"composition 0", 1, 4, 0.1, 0, "Granules. The host's and the granules' compositions must lie in 1 to 255.\n"},
        {"diameter below a dipole", 1, 0.9, 0.1, 2,
         "Granules. The diameter must be a number of at least 1 lattice unit.\n"},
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
        // The refusal is expected on descriptor 2, so the capture must start before the call. A
        // new one for each row keeps the messages apart, and the comparison with the whole text
        // also rejects additional output.
        testutil::CaptureStream err(2);
        EXPECT_FALSE(PlaceGranules(after, rq, r)) << row.what;
        EXPECT_EQ(err.Text(), row.message) << row.what;
        // This matters most for the saturated row, where balls up to a fraction of 0.3049 found a
        // place before the refusal: none of them may show in the caller's sites.
        for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(after[i].GetMaterial(), before[i].GetMaterial());
    }
}

// ---- the Granules statement ---------------------------------------------

void Drop(void*, MessageKind, const char*) {}

TargetResult Request(const std::string& text, RequestStage stage = StageBuild)
{
    // The sink must stay in scope while the request runs. The messages are still available to
    // tests through the result's own list.
    MessageSinkScope quiet(&Drop, nullptr);
    TargetRequest request;
    request.text = text;
    request.stage = stage;
    return RunTargetRequest(request);
}

// A coated cell with inclusions is one string: the granules lie in the
// core's sites only, the shell is kept, and the heading after the string,
// the check's listing and the target report the seed and both fractions.
TEST(GranulesStatement, ComposesWithOver)
{
    const std::string text =
        "Ellipsoid(z,10,10,10,0)&Compose(2,2,2) OVER Ellipsoid(z,14,14,14,0)^Granules(2,3,0.2,11,3);";
    // The same string without its Granules part gives the reference: which sites are core (2) and
    // which are shell (1) before any granule is placed.
    const TargetResult plain = Request("Ellipsoid(z,10,10,10,0)&Compose(2,2,2) OVER Ellipsoid(z,14,14,14,0);");
    const TargetResult r = Request(text);
    ASSERT_TRUE(r.Ok()) << FailureText(r, "");
    ASSERT_TRUE(plain.Ok());
    const std::vector<DipoleIndexed>& with = r.target->Dipoles();
    const std::vector<DipoleIndexed>& without = plain.target->Dipoles();
    ASSERT_EQ(with.size(), without.size());
    size_t core = 0, granules = 0;
    for (size_t i = 0; i < with.size(); ++i) {
        ASSERT_EQ(with[i].GetPoint(), without[i].GetPoint());
        if (without[i].mx == 1) {
            ASSERT_EQ(with[i].mx, 1) << "a granule in the shell";
        }
        core += without[i].mx == 2;
        granules += with[i].mx == 3;
    }
    ASSERT_EQ(r.target->GetGranuleResults().size(), 1u);
    const GranuleResult& g = r.target->GetGranuleResults()[0];
    EXPECT_EQ(g.seed, 11u);
    EXPECT_EQ(g.hostSites, core);
    EXPECT_EQ(g.granuleSites, granules);
    EXPECT_NEAR(g.latticeFraction, 0.2, GranuleFractionTolerance);
    // Shell 1, core 2 and granules 3: the granules' composition has to count towards the number
    // needed.
    EXPECT_EQ(r.target->NcompNeed(), 3u);
    const GranuleRequest& asked = r.target->GetConstructor()->GetGranules()[0];
    EXPECT_EQ(r.target->Headings(), SiteRuleHeading(r.text + " " + GranuleSummary(asked, g), SitesTruncated));
    EXPECT_EQ(r.heading, r.target->Headings());
    char expected[200];
    std::snprintf(expected, sizeof(expected),
                  "granules of composition 3 in composition 2: seed 11, lattice fraction %.4f, continuous fraction "
                  "%.4f (%zu balls of diameter 3)",
                  g.latticeFraction, g.continuousFraction, g.granules);
    EXPECT_EQ(GranuleSummary(asked, g), expected);
    // The check lists what was asked, the fraction 0.2 and the seed, whereas the summary above
    // gives the fractions reached.
    const TargetResult check = Request(text, StageCheck);
    EXPECT_NE(ProgramListing(check.report, "")
                  .find("granules composition 3 in composition 2: balls of diameter 3, fraction 0.2, seed 11\n"),
              std::string::npos)
        << ProgramListing(check.report, "");
    EXPECT_TRUE(check.warnings.empty());

    // Without a seed, each build draws its own (and reports it).
    const std::string fresh = "Ellipsoid(z,10,10,10,0)^Granules(1,3,0.2,,2);";
    // The SEED field is empty in this string, so two builds of identical text must report
    // different seeds.
    const TargetResult a = Request(fresh), b = Request(fresh);
    ASSERT_TRUE(a.Ok() && b.Ok());
    EXPECT_NE(a.target->GetGranuleResults()[0].seed, b.target->GetGranuleResults()[0].seed);
    EXPECT_NE(ProgramListing(Request(fresh, StageCheck).report, "").find("seed fresh\n"), std::string::npos);
}

TEST(GranulesStatement, RefusesFieldsThatDoNotReadAndFractionsOutOfReach)
{
    const struct {
        const char* what;
        std::string text;
        RequestFailureKind kind;
        std::string detail;
    } rows[] = {
        {"four fields", "Ellipsoid(z,8,8,8,0)^Granules(1,3,0.2,2);", RequestParse,
         "Granules takes 5 fields (HOST,D,FRACTION,SEED,COMP) and a sixth, SPREAD, for lognormal diameters, 4 "
         "given."},
        {"a word for D", "Ellipsoid(z,8,8,8,0)^Granules(1,big,0.2,1,2);", RequestParse,
         "Granules' D 'big' is no number."},
        {"balls narrower than a dipole", "Ellipsoid(z,8,8,8,0)^Granules(1,0.5,0.2,1,2);", RequestParse,
         "Granules' D must be a diameter of at least 1 lattice unit."},
        {"host 0", "Ellipsoid(z,8,8,8,0)^Granules(0,3,0.2,1,2);", RequestParse,
         "Granules' HOST must be a composition from 1 to 255."},
        {"a fraction above 1", "Ellipsoid(z,8,8,8,0)^Granules(1,3,1.2,1,2);", RequestParse,
         "Granules' FRACTION must lie in 0 to 1."},
        {"a negative seed", "Ellipsoid(z,8,8,8,0)^Granules(1,3,0.2,-1,2);", RequestParse,
         "Granules' SEED must be a whole number from 0 to 2^64 - 1, or empty or * for a fresh one."},
        {"beyond saturation", "Ellipsoid(z,8,8,8,0)^Granules(1,3,0.6,1,2);", RequestBuildFailed, ""},
    };
    for (const auto& row : rows) {
        const TargetResult r = Request(row.text);
        EXPECT_EQ(r.failure.kind, row.kind) << row.what;
        // The saturated row reads correctly and fails only when built, so it has no parse detail
        // to compare, and its empty string is just a filler.
        if (row.kind == RequestParse) {
            EXPECT_EQ(r.failure.detail, row.detail) << row.what;
            EXPECT_EQ(r.failure.expected, "Granules(HOST,D,FRACTION,SEED,COMP)") << row.what;
        }
    }
    // The saturated request is run again for its messages. Calling rfind from position 0 tests
    // only the start of the text, which leaves the fraction reached open, so this check does not
    // depend on the exact packing.
    const TargetResult r = Request("Ellipsoid(z,8,8,8,0)^Granules(1,3,0.6,1,2);");
    bool said = false;
    for (const LibraryMessage& m : r.messages)
        said = said || m.text.rfind("Granules. The host of composition 1 takes balls of diameter 3 up to a lattice "
                                    "fraction of ",
                                    0) == 0;
    EXPECT_TRUE(said);
}

// Granules need the whole target: slab builds and streamed writes refuse.
TEST(GranulesStatement, SlabBuildsRefuse)
{
    MessageSinkScope quiet(&Drop, nullptr);
    ConstructTarget t(nullptr, Vect3<double>(-10, -10, -10), Vect3<double>(10, 10, 10));
    ASSERT_TRUE(t.FromString("Ellipsoid(z,8,8,8,0)^Granules(1,3,0.2,1,2);"));
    // The order is deliberate: both refusals come first and the full build last, on the same
    // object, which shows that a refused slab or streamed write leaves the target able to build.
    EXPECT_FALSE(t.BuildSlab(AxisX, -10, 0));
    testutil::TempDir dir;
    EXPECT_FALSE(t.SaveCompletedStreamed(dir.File("t.out").c_str()));
    EXPECT_TRUE(t.Build());
}

} // namespace
