// The fixed parts of the kernels: block sizes, point sets of the prime
// factor index map, rotation factors, the trigonometric table and the
// warnings for inadmissible lengths.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "General/Definitions.h"
#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/GpfaPasses.h"
#include "tests/util/TestUtil.h"

namespace {

TEST(GpfaBlocksTest, AtMost64TransformsWithTheRemainderSplitEvenly)
{
    struct Row {
        int lot;
        std::vector<int> blocks;
    };
    // While 128 or more transforms are left, a block takes 64. A rest of 65 to 127 is halved, and
    // the first half is raised to an even number: 127 gives 63, raised to 64, then 63; 130 leaves
    // 66 after the first block, which gives 34 and 32.
    const Row rows[] = {
        {1, {1}},        {64, {64}},          {65, {32, 33}},      {100, {50, 50}},         {127, {64, 63}},
        {128, {64, 64}}, {129, {64, 32, 33}}, {130, {64, 34, 32}}, {200, {64, 64, 36, 36}}, {0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lot);
        std::vector<int> sizes;
        std::vector<ptrdiff_t> starts;
        gpfa::ForEachBlock(r.lot, 3, [&](ptrdiff_t istart, int nvex) {
            starts.push_back(istart);
            sizes.push_back(nvex);
        });
        EXPECT_EQ(sizes, r.blocks);
        ptrdiff_t expected = 0;
        for (size_t b = 0; b < sizes.size(); ++b) {
            // Starts are offsets into the data, not transform numbers, so they advance by the jump
            // of 3 for each transform. The lot of 129 starts its blocks at 0, 192 and 288.
            EXPECT_EQ(starts[b], expected);
            expected += 3 * sizes[b];
        }
    }
}

std::vector<std::vector<int>> LineSets(int r, int n, int inc)
{
    gpfa::Geometry g(n, r, inc, n * inc);
    std::vector<std::vector<int>> sets;
    // The indices are copied inside the callback, so the result does not depend on how long the
    // pointer stays valid.
    auto record = [&](const int* p) { sets.emplace_back(p, p + r); };
    const int jstep = g.ninc / r;
    if (r == 2) gpfa::TypeISets<2>(g, 0, jstep, record);
    if (r == 3) gpfa::TypeISets<3>(g, 0, jstep, record);
    return sets;
}

// The points of a set lie n / r apart and wrap at n. For pairs the distance is 3, so the set that
// starts at 4 continues at 7 - 6 = 1; for triples it is 2, so 3 and 5 are followed by 1. The order
// inside a set matters as much as its members, because the comparison is exact.
TEST(GpfaIndexMapTest, LengthSixSplitsIntoPairsAndTriples)
{
    const std::vector<std::vector<int>> pairs = {{0, 3}, {2, 5}, {4, 1}};
    const std::vector<std::vector<int>> triples = {{0, 2, 4}, {3, 5, 1}};
    EXPECT_EQ(LineSets(2, 6, 1), pairs);
    EXPECT_EQ(LineSets(3, 6, 1), triples);
    // With a stride the same sets are scaled by it.
    const std::vector<std::vector<int>> scaled = {{0, 21}, {14, 35}, {28, 7}};
    EXPECT_EQ(LineSets(2, 6, 7), scaled);
}

TEST(GpfaIndexMapTest, TypeTwoBlocksCoverEveryPointOnce)
{
    // The second pass of a factor power R^2 is a type II pass at la = R: its
    // blocks of R x R points must cover the transform once.
    struct Row {
        int n, r;
    };
    for (const Row& row : {Row{9, 3}, Row{16, 4}, Row{45, 3}, Row{48, 4}, Row{80, 4}, Row{25, 5}, Row{75, 5}}) {
        SCOPED_TRACE(row.n);
        // The geometry is built for the whole factor power R^2, not for the radix. For n = 45 and
        // R = 3 that is 9, and jstep becomes 45 / 9 = 5.
        gpfa::Geometry g(row.n, row.r * row.r, 1, row.n);
        const int la = row.r;
        const int jstep = g.ninc / (row.r * la);
        // Counting visits finds both kinds of error: a point left out stays at 0, and a point in
        // two blocks reaches 2.
        std::vector<int> seen(row.n, 0);
        auto record = [&](const int* p, int count) {
            for (int i = 0; i < count; ++i) ++seen[p[i]];
        };
        for (int k = 0; k <= jstep - g.ink; k += g.ink) {
            if (row.r == 3) gpfa::TypeIISets<3>(g, la, k, jstep, [&](const int(*p)[3]) { record(&p[0][0], 9); });
            if (row.r == 4) gpfa::TypeIISets<4>(g, la, k, jstep, [&](const int(*p)[4]) { record(&p[0][0], 16); });
            if (row.r == 5) gpfa::TypeIISets<5>(g, la, k, jstep, [&](const int(*p)[5]) { record(&p[0][0], 25); });
        }
        EXPECT_EQ(seen, std::vector<int>(row.n, 1));
    }
}

TEST(GpfaRotationTest, FactorsFollowTheCofactorAndTheDirection)
{
    // n = 6: the radix-2 part has inq = 3, the radix-3 part inq = 2.
    EXPECT_EQ(gpfa::RotationMu(3, 4, FftForward), 3);
    EXPECT_EQ(gpfa::Radix4Ss(gpfa::RotationMu(3, 4, FftForward)), -1.0);
    EXPECT_EQ(gpfa::Radix4Ss(gpfa::RotationMu(3, 4, FftBackward)), 1.0);
    EXPECT_EQ(gpfa::RotationMu(2, 3, FftForward), 2);
    EXPECT_EQ(gpfa::Radix3For(gpfa::RotationMu(2, 3, FftForward)).c1, -gpfa::sin60);
    EXPECT_EQ(gpfa::Radix3For(gpfa::RotationMu(2, 3, FftBackward)).c1, gpfa::sin60);
    // The comparison is exact, so the constant must keep these 15 digits. The double nearest to
    // the true sine of 60 degrees is a different one and would change the last bits of radix-3
    // results.
    EXPECT_EQ(gpfa::sin60, 0.866025403784437);

    struct Row8 {
        int mu;
        double c1, c2;
    };
    // Only odd factors occur, since the cofactor of a power of two is odd.
    for (const Row8& r :
         {Row8{1, 1, gpfa::rt2}, Row8{3, -1, -gpfa::rt2}, Row8{5, 1, -gpfa::rt2}, Row8{7, -1, gpfa::rt2}}) {
        const gpfa::Radix8Stage1 b = gpfa::Radix8For(r.mu);
        EXPECT_EQ(b.c1, r.c1) << r.mu;
        EXPECT_EQ(b.c2, r.c2) << r.mu;
        EXPECT_EQ(b.c3, r.c1 * r.c2) << r.mu;
    }
    struct Row5 {
        int mu;
        double c1, c2, c3;
    };
    const double q = gpfa::qrt5, s72 = gpfa::sin72, s36 = gpfa::sin36;
    // Here c2 follows the sine of mu * 72 degrees and c3 that of mu * 144 degrees. For mu = 2
    // these are sin 144 = sin 36 and sin 288 = -sin 72. Going from mu to 5 - mu, which reverses
    // the direction, negates both and keeps c1.
    for (const Row5& r :
         {Row5{1, q, s72, s36}, Row5{2, -q, s36, -s72}, Row5{3, -q, -s36, s72}, Row5{4, q, -s72, -s36}}) {
        const gpfa::Radix5 b = gpfa::Radix5For(r.mu);
        EXPECT_EQ(b.c1, r.c1) << r.mu;
        EXPECT_EQ(b.c2, r.c2) << r.mu;
        EXPECT_EQ(b.c3, r.c3) << r.mu;
    }
    // inq = 7 backwards with radix 5: mu = 5 - 2 = 3.
    EXPECT_EQ(gpfa::RotationMu(7, 5, FftBackward), 3);
}

TEST(GpfaTableTest, LengthTwelveHoldsTheGroupsOfFourAndThree)
{
    FftEngineGpfaft e;
    std::vector<Complex> t(12);
    ASSERT_TRUE(e.Setgpfa(t.data(), 12));
    const double twopi = Pi + Pi;
    // Group 4 (kink 3): angles 0, 3 pi/2, pi, pi/2; group 3 (kink 1): 0, 2 pi/3, 4 pi/3.
    const std::vector<std::pair<int, int>> steps = {{0, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 3}, {1, 3}, {2, 3}};
    for (size_t k = 0; k < steps.size(); ++k) {
        // The quotient is formed first and then multiplied by the step. The table is compared
        // exactly, and another order of the operations could round differently.
        const double angle = steps[k].first * (twopi / steps[k].second);
        EXPECT_EQ(t[k].re, std::cos(angle)) << k;
        EXPECT_EQ(t[k].im, std::sin(angle)) << k;
    }
    // The groups fill 4 + 3 = 7 entries, the sum of the factor powers and not their product, so
    // the rest of the table keeps its initial zeros.
    for (size_t k = 7; k < 12; ++k) EXPECT_EQ(t[k], Complex(0, 0)) << k;
}

TEST(GpfaTableTest, TwiddleFactorsTakeTheSignOfTheDirection)
{
    FftEngineGpfaft e;
    std::vector<Complex> t(16);
    ASSERT_TRUE(e.Setgpfa(t.data(), 16));
    Complex cs[3];
    // Reads every second entry, starting at t[2] and not at t[0]: the three factors come from
    // t[2], t[4] and t[6]. The sign is applied to the imaginary part only, so one table serves
    // both directions.
    FftEngineGpfaft::LoadTrigs(cs, 3, t.data(), 2, -1.0);
    for (int q = 0; q < 3; ++q) {
        EXPECT_EQ(cs[q].re, t[(q + 1) * 2].re);
        EXPECT_EQ(cs[q].im, -t[(q + 1) * 2].im);
    }
}

TEST(GpfaWarningTest, InadmissibleLengthsAreReportedAndLeftAlone)
{
    FftEngineGpfaft e;
    // 7 has no admissible factor at all, while 14 has the factor 2 and fails on the 7 that
    // remains.
    for (unsigned n : {7u, 14u, 1234567u}) {
        std::vector<Complex> t(n), data(n, Complex(1, 2));
        char expected[80];
        std::snprintf(expected, sizeof(expected), " *** WARNING!!!%10u IS NOT A LEGAL VALUE OF N ***\n", n);
        testutil::CaptureStream out(1);
        EXPECT_FALSE(e.Setgpfa(t.data(), n));
        EXPECT_FALSE(e.Gpfa(data.data(), t.data(), 1, n, n, 1, FftForward));
        // The text appears twice because Setgpfa and Gpfa each report the length on their own.
        EXPECT_EQ(out.Text(), std::string(expected) + expected);
        EXPECT_EQ(t, std::vector<Complex>(n));
        EXPECT_EQ(data, std::vector<Complex>(n, Complex(1, 2)));
    }
}

TEST(GpfaLengthOneTest, CallsNoKernel)
{
    FftEngineGpfaft e;
    Complex t[1];
    Complex data[3] = {Complex(1, 2), Complex(3, 4), Complex(5, 6)};
    ASSERT_TRUE(e.Setgpfa(t, 1));
    EXPECT_EQ(t[0], Complex(0, 0)); // no group
    // Length 1 is admissible, so the call succeeds even though there is no factor to run and the
    // three lines of one element stay as they are.
    ASSERT_TRUE(e.Gpfa(data, t, 1, 1, 1, 3, FftBackward));
    EXPECT_EQ(data[0], Complex(1, 2));
    EXPECT_EQ(data[2], Complex(5, 6));
}

} // namespace
