// OVER: bodies of several materials in one expression. A OVER B holds the
// points of both; a point of A keeps A's composition and angle index, any
// other point of B takes B's.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"
#include "tests/shapegen/ConstructionTestFigures.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

// What one build leaves behind. After a failed parse or build, ok is false and ncomp and aniso
// keep their start values, 0 and TargetIsIsotropic.
struct Built {
    bool ok;
    // Keyed by the scanned lattice point, so tests can look up the composition and angle index at
    // a coordinate of the expression's own frame.
    std::map<pointset::Point, DipoleIndexed> dipoles;
    size_t ncomp;
    IsotropicFlag aniso;
};

// Parses and builds an expression within a cube of -limit ... limit on each axis. A body that
// reaches further needs a larger limit than the default 16.
Built Build(const std::string& text, double limit = 16)
{
    ConstructTarget t(nullptr, Vect3<double>(-limit, -limit, -limit), Vect3<double>(limit, limit, limit));
    testutil::CaptureStream err(2);
    // The && keeps Build from running on a text that did not parse.
    Built b{t.FromString(text) && t.Build(), {}, 0, TargetIsIsotropic};
    // Points as scanned, before PostBuild shifts them into the box.
    for (const DipoleIndexed& d : t.Dipoles()) b.dipoles.emplace(pointset::Point{{d[0], d[1], d[2]}}, d);
    // PostBuild comes after the copy above, because it moves the points; the composition count and
    // the anisotropy flag are read once it has run.
    if (b.ok) {
        t.PostBuild();
        b.ncomp = t.NcompNeed();
        b.aniso = t.Ianiso();
    }
    return b;
}

// Squared distance from the origin, kept in integers so that comparing it with a squared radius is
// exact.
int R2(const pointset::Point& p) { return p[0] * p[0] + p[1] * p[1] + p[2] * p[2]; }

TEST(Over, CoatedAndLayeredBodiesKeepEachLayersComposition)
{
    struct Row {
        const char* what;
        const char* text;
        std::vector<int> radii; // of the layers, inside out, compositions n, n - 1, ..., 1
    };
    const std::vector<Row> rows = {
        {"coated sphere", "Ellipsoid(z,8,8,8,0)&Compose(2,2,2) OVER Ellipsoid(z,12,12,12,0);", {8, 12}},
        {"three layers",
         "Ellipsoid(z,4,4,4,0)&Compose(3,3,3) OVER Ellipsoid(z,8,8,8,0)&Compose(2,2,2) OVER Ellipsoid(z,12,12,12,0);",
         {4, 8, 12}},
        {"without end marker", "Ellipsoid(z,8,8,8,0)&Compose(2,2,2) OVER Ellipsoid(z,12,12,12,0)", {8, 12}},
    };
    for (const Row& row : rows) {
        const Built b = Build(row.text);
        ASSERT_TRUE(b.ok) << row.what;
        const int n = static_cast<int>(row.radii.size());
        // The layers are concentric balls, so together they must fill exactly the outermost one:
        // no gap where two layers meet and no point beyond the last radius.
        EXPECT_TRUE(pointset::Same(
            [&] {
                pointset::Points pts;
                for (const auto& d : b.dipoles) pts.insert(d.first);
                return pts;
            }(),
            pointset::Where(
                pointset::Box(-16, 16),
                [&](int x, int y, int z) { return x * x + y * y + z * z <= row.radii.back() * row.radii.back(); })))
            << row.what;
        for (const auto& d : b.dipoles) {
            // Finds the innermost ball that holds the point. With radii 8 and 12, (5,0,0) has 25
            // <= 64, so layer 0 and composition 2 - 0 = 2; (10,0,0) has 100 > 64 but <= 144, so
            // layer 1 and composition 1.
            int layer = 0;
            while (R2(d.first) > row.radii[layer] * row.radii[layer]) ++layer;
            const unsigned char m = static_cast<unsigned char>(n - layer);
            ASSERT_EQ(d.second.GetMaterial(), Vect3<unsigned char>(m, m, m)) << row.what << pointset::ToString(d.first);
            ASSERT_EQ(d.second.GetIndex(), -1);
        }
        // The compositions run from 1 to n without gaps, so the number needed equals the number of
        // layers.
        EXPECT_EQ(b.ncomp, row.radii.size()) << row.what;
        EXPECT_EQ(b.aniso, TargetIsIsotropic) << row.what;
    }
}

TEST(Over, BindsLooserThanAndOrAndNotAndGroupsFromTheLeft)
{
    // Three figures with different names, since the printed postfix form shows names and no
    // parameters. The expressions are parsed here but not built.
    const char* A = "Ellipsoid(z,1,1,1,0)";
    const char* B = "Brick(z,1,1,1,0)";
    const char* C = "Cube(z,1)";
    struct Row {
        std::string text;
        const char* postfix;
    };
    const std::string a(A), b(B), c(C);
    // In postfix form an operator follows its operands, so the one printed first binds tighter. A
    // OVER B AND C must print AND before OVER, while A OVER B OVER C prints the first OVER before
    // Cube, which is grouping from the left. Parentheses leave no line of their own; they show
    // only in the order.
    const std::vector<Row> rows = {
        {a + " OVER " + b + " AND " + c + ";", "Ellipsoid\nBrick\nCube\nAND\nOVER\n"},
        {a + " AND " + b + " OVER " + c + ";", "Ellipsoid\nBrick\nAND\nCube\nOVER\n"},
        {a + " OVER " + b + " OR " + c + ";", "Ellipsoid\nBrick\nCube\nOR\nOVER\n"},
        {a + " OR " + b + " OVER " + c + ";", "Ellipsoid\nBrick\nOR\nCube\nOVER\n"},
        {a + " OVER " + b + " OVER " + c + ";", "Ellipsoid\nBrick\nOVER\nCube\nOVER\n"},
        {"NOT " + a + " OVER " + b + ";", "Ellipsoid\nNOT\nBrick\nOVER\n"},
        {a + " OVER NOT " + b + ";", "Ellipsoid\nBrick\nNOT\nOVER\n"},
        {a + " OVER (" + b + " OVER " + c + ");", "Ellipsoid\nBrick\nCube\nOVER\nOVER\n"},
        {"(" + a + " OVER " + b + ") AND " + c + ";", "Ellipsoid\nBrick\nOVER\nCube\nAND\n"},
    };
    for (const Row& row : rows) {
        Constructor con(row.text.c_str(), Vect3<double>(-4, -4, -4), Vect3<double>(4, 4, 4));
        testutil::CaptureStream err(2);
        EXPECT_EQ(con.Parse(), ConstructorNoError) << row.text;
        std::ostringstream os;
        con.Print(os);
        EXPECT_EQ(os.str(), row.postfix) << row.text;
    }
    // OVER needs both operands.
    Constructor con("Ellipsoid(z,1,1,1,0) OVER;", Vect3<double>(-4, -4, -4), Vect3<double>(4, 4, 4));
    testutil::CaptureStream err(2);
    EXPECT_EQ(con.Parse(), ConstructorIsInvalid);
    // The position counts from 0: the figure takes 0 ... 19, the blank 20 and OVER 21 ... 24, so
    // 25 is the semicolon found where the second operand should be.
    EXPECT_EQ(con.GetError().position, 25u);
}

TEST(Over, PointsOfFiguresOfTheirOwnKeepTheirCompositionsAndAngles)
{
    // Makes the name TestAggregate known, so it has to run before the expressions below are
    // parsed.
    constructiontest::RegisterTestFigures();
    // The aggregate's points (0..2, 0, 0), angles 3..5, over a brick of
    // composition 2 that holds (-1..1, ...).
    Built b = Build("TestAggregate() OVER Brick(z,2,2,2,0)&Compose(2,2,2);");
    ASSERT_TRUE(b.ok);
    // The brick holds 3 * 3 * 3 = 27 points. The aggregate shares (0,0,0) and (1,0,0) with it and
    // adds only (2,0,0), which makes 28.
    EXPECT_EQ(b.dipoles.size(), 28u);
    for (int x = 0; x <= 2; ++x) {
        const DipoleIndexed& d = b.dipoles.at(pointset::Point{{x, 0, 0}});
        EXPECT_EQ(d.GetMaterial(), Vect3<unsigned char>(1, 1, 1)) << x;
        EXPECT_EQ(d.GetIndex(), 3 + x) << x;
    }
    EXPECT_EQ(b.dipoles.at(pointset::Point{{-1, 1, 1}}).GetMaterial(), Vect3<unsigned char>(2, 2, 2));
    EXPECT_EQ(b.dipoles.at(pointset::Point{{-1, 1, 1}}).GetIndex(), -1);
    // The aggregate's points carry angle indices of their own, and that decides the flag for the
    // whole target although the brick has none.
    EXPECT_EQ(b.aniso, TargetIsDisoriented);
    // The other way round the brick wins where it holds; the aggregate's
    // point beyond it keeps its own.
    b = Build("Brick(z,2,2,2,0)&Compose(2,2,2) OVER TestAggregate();");
    ASSERT_TRUE(b.ok);
    // Both figures hold (1,0,0). The brick is now the left operand, so the aggregate's angle index
    // 4 must not show through.
    EXPECT_EQ(b.dipoles.at(pointset::Point{{1, 0, 0}}).GetIndex(), -1);
    EXPECT_EQ(b.dipoles.at(pointset::Point{{1, 0, 0}}).GetMaterial(), Vect3<unsigned char>(2, 2, 2));
    EXPECT_EQ(b.dipoles.at(pointset::Point{{2, 0, 0}}).GetIndex(), 5);
    EXPECT_EQ(b.dipoles.at(pointset::Point{{2, 0, 0}}).GetMaterial(), Vect3<unsigned char>(1, 1, 1));

    // A filed aggregate of three shells with its own compositions, coated.
    b = Build("Aggregate(1," DDA_SOURCE_DIR "/Misc/onion.txt) OVER Ellipsoid(z,18,18,18,0)&Compose(4,4,4);", 20);
    // Built with limit 20, because the coat of radius 18 would be cut off at the default 16. The
    // points below step outwards along x through the three shells, numbered 3, 2, 1 from the
    // inside, and end in the coat.
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.dipoles.at(pointset::Point{{0, 0, 0}}).GetMaterial(), Vect3<unsigned char>(3, 3, 3));
    EXPECT_EQ(b.dipoles.at(pointset::Point{{7, 0, 0}}).GetMaterial(), Vect3<unsigned char>(2, 2, 2));
    EXPECT_EQ(b.dipoles.at(pointset::Point{{12, 0, 0}}).GetMaterial(), Vect3<unsigned char>(1, 1, 1));
    EXPECT_EQ(b.dipoles.at(pointset::Point{{17, 0, 0}}).GetMaterial(), Vect3<unsigned char>(4, 4, 4));
    EXPECT_EQ(b.ncomp, 4u);
    // A curve over a composed ball.
    b = Build("Line(2,-10,0,0,10,0,0) OVER Ellipsoid(z,6,6,6,0)&Compose(2,2,2);");
    // The line runs along x through the ball and out on both sides: the origin lies in both and
    // takes the line's composition, (0,4,0) lies in the ball alone, and (9,0,0) lies beyond radius
    // 6, on the line alone.
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.dipoles.at(pointset::Point{{0, 0, 0}}).GetMaterial(), Vect3<unsigned char>(1, 1, 1));
    EXPECT_EQ(b.dipoles.at(pointset::Point{{0, 4, 0}}).GetMaterial(), Vect3<unsigned char>(2, 2, 2));
    EXPECT_EQ(b.dipoles.at(pointset::Point{{9, 0, 0}}).GetMaterial(), Vect3<unsigned char>(1, 1, 1));
}

TEST(Over, CountsEveryOperandsCompositionsAndAnisotropy)
{
    const Built b = Build("Ellipsoid(z,4,4,4,0)&Compose(1,2,1) OVER Ellipsoid(z,8,8,8,0)&Compose(3,3,3);");
    ASSERT_TRUE(b.ok);
    // Composition 3 occurs only in the outer ball and 2 only in the inner one, so both operands
    // must be counted to reach 3.
    EXPECT_EQ(b.ncomp, 3u);
    // Comes from the inner ball alone, whose compositions 1, 2, 1 differ between the axes; the
    // uniform outer ball must not reset it.
    EXPECT_EQ(b.aniso, TargetIsAnisotropic);
    EXPECT_EQ(b.dipoles.at(pointset::Point{{0, 0, 0}}).GetMaterial(), Vect3<unsigned char>(1, 2, 1));
    EXPECT_EQ(b.dipoles.at(pointset::Point{{6, 0, 0}}).GetMaterial(), Vect3<unsigned char>(3, 3, 3));
}

TEST(Over, BoundsAreTheJoinOfBoth)
{
    ConstructTarget t(nullptr, Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64));
    testutil::CaptureStream err(2);
    ASSERT_TRUE(t.FromString(std::string("Brick(z,4,4,4,0) OVER Brick(z,4,4,4,0)&ShiftB(20,0,0);")));
    // Bounds are available from the parsed expression; Build is not called first.
    const LatticeBounds b = t.Bounds();
    ASSERT_TRUE(b.bounded);
    // Each brick alone is bounded by -3 ... 3. The shift moves the second to 17 ... 23 along x, so
    // the join runs from -3 to 23 there, gap included, and stays -3 ... 3 along y and z.
    EXPECT_EQ(b.lo, Vect3<int>(-3, -3, -3));
    EXPECT_EQ(b.hi, Vect3<int>(23, 3, 3));
}

} // namespace
