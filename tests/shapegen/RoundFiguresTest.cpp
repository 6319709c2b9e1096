// Ball, Superellipsoid and Revolution: each is its inequality at the sites,
// under both site rules.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/SiteRule.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Points;

const SiteRule bothRules[] = {SitesTruncated, SitesCentre};

// A ball is the ellipsoid of three equal semiaxes, solid or hollow, however
// it is placed.
TEST(Ball, IsTheEllipsoidOfEqualSemiaxes)
{
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Ball(z,7,0)", "Ellipsoid(z,7,7,7,0)"},
        {"Ball(x,8,1.5)", "Ellipsoid(x,8,8,8,1.5)"},
        {"Ball(z,6.5,0)&ShiftB(0.5,0.5,0.5)", "Ellipsoid(z,6.5,6.5,6.5,0)&ShiftB(0.5,0.5,0.5)"},
        {"Ball(z,7,0)&Cut(1,1,0,0,0,0)&Rotate(x,40)", "Ellipsoid(z,7,7,7,0)&Cut(1,1,0,0,0,0)&Rotate(x,40)"},
    };
    for (SiteRule rule : bothRules)
        for (const auto& row : rows) {
            const Points ball = pointset::Accepted(row.first, -11, 11, rule);
            ASSERT_FALSE(ball.empty()) << row.first;
            EXPECT_TRUE(pointset::Same(ball, pointset::Accepted(row.second, -11, 11, rule)))
                << SiteRuleName(rule) << ": " << row.first;
        }
}

TEST(Superellipsoid, IsItsInequalityAtTheSites)
{
    const struct {
        double a, b, c, e, n;
    } rows[] = {{9, 6, 5, 0.5, 1.5}, {8, 8, 6, 2.5, 0.4}, {7, 5, 9, 1, 1}};
    for (const auto& r : rows) {
        char text[128];
        std::snprintf(text, sizeof text, "Superellipsoid(z,%g,%g,%g,%g,%g)&ShiftB(0.5,0,0.5)", r.a, r.b, r.c, r.e, r.n);
        const Points expected = pointset::Where(-12, 12, [&](int x, int y, int z) {
            const double u = std::fabs(x - 0.5) / r.a, v = std::fabs(y) / r.b, w = std::fabs(z - 0.5) / r.c;
            return std::pow(std::pow(u, 2 / r.e) + std::pow(v, 2 / r.e), r.e / r.n) + std::pow(w, 2 / r.n) <= 1;
        });
        ASSERT_FALSE(expected.empty()) << text;
        EXPECT_TRUE(pointset::Same(pointset::Accepted(text, -12, 12, SitesCentre), expected)) << text;
    }
    // With both exponents 1 it is the ellipsoid.
    EXPECT_TRUE(pointset::Same(pointset::Accepted("Superellipsoid(z,9,6,4,1,1)&Rotate(y,30)", -12, 12),
                               pointset::Accepted("Ellipsoid(z,9,6,4,0)&Rotate(y,30)", -12, 12)));
    // A semiaxis or exponent that is not above 0 gives no point.
    EXPECT_TRUE(pointset::Accepted("Superellipsoid(z,9,6,4,0,1)", -10, 10).empty());
}

// The contour of a cylinder of radius 5 from z = 0 to 10 gives the points
// with rho < 5 and 0 < z <= 10 (the crossing rule with the outer side open:
// the upper edge and the axis belong to it, the lower and the outer edge
// not); from a file as from the string.
TEST(Revolution, IsItsContourTurnedAboutTheAxis)
{
    const Points expected = pointset::Where(
        -8, 12, [](int x, int y, int z) { return std::sqrt(double(x * x + y * y)) < 5 && z > 0 && z <= 10; });
    for (SiteRule rule : bothRules)
        EXPECT_TRUE(pointset::Same(pointset::Accepted("Revolution(z,1,0,0,5,0,5,10,0,10)", -8, 12, rule), expected));
    testutil::TempDir dir;
    const std::string file = dir.File("contour.txt");
    ASSERT_TRUE(testutil::WriteFile(file, "0 0\n2.5 0\n2.5 5\n0 5\n"));
    EXPECT_TRUE(pointset::Same(pointset::Accepted("Revolution(z,2," + file + ")", -8, 12), expected));
    // A ring: the contour off the axis leaves the axis out; its inner face
    // belongs to it.
    const Points ring = pointset::Accepted("Revolution(z,1,3,0,6,0,6,4,3,4)", -8, 8);
    EXPECT_TRUE(pointset::Same(ring, pointset::Where(-8, 8, [](int x, int y, int z) {
                                   const double rho = std::sqrt(double(x * x + y * y));
                                   return rho >= 3 && rho < 6 && z > 0 && z <= 4;
                               })));
}

TEST(Revolution, RefusesUnpairedCoordinates)
{
    testutil::CaptureStream err(2);
    std::unique_ptr<Figure> f(Figure::Create("Revolution"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FromString("z,1,0,0,5,0,5)"), nullptr);
    EXPECT_NE(err.Text().find("Revolution::ProcessParam. Outline coordinates must come in pairs, 5 given.\n"),
              std::string::npos)
        << err.Text();
}

} // namespace
