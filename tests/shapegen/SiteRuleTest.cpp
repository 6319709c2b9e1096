// The two site rules: a rotation by a multiple of 90 degrees gives a congruent
// set under both; under the centre rule a rotated or half-shifted body is the
// set of sites whose centres satisfy its inequality.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Definitions.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/SiteRule.h"
#include "shapegen/Targets/Cylinder.h"
#include "shapegen/Targets/Ellipsoid.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Point;
using pointset::Points;

const double reach = 40;

Points Built(const std::string& text, SiteRule rule)
{
    testutil::CaptureStream err(2);
    ConstructTarget t(nullptr, Vect3<double>(-reach, -reach, -reach), Vect3<double>(reach, reach, reach));
    t.SetSiteRule(rule);
    Points pts;
    if (!t.FromString(text) || !t.Build()) {
        ADD_FAILURE() << "does not build: " << text;
        return pts;
    }
    for (const DipoleIndexed& d : t.Dipoles()) pts.insert(Point{{d[0], d[1], d[2]}});
    return pts;
}

// Point p turned by quarter turns about axis (0 x, 1 y, 2 z) as Rotate turns
// a figure (a quarter turn about z takes x to -y).
Point Turned(Point p, int axis, int quarters)
{
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (int k = 0; k < (quarters % 4 + 4) % 4; ++k) {
        const int u = p[a], v = p[b];
        p[a] = v;
        p[b] = -u;
    }
    return p;
}

const char* const rules[] = {"truncated", "centre"};

TEST(SiteRule, NamesRoundTrip)
{
    for (const char* name : rules) {
        SiteRule r = SiteRuleEnd;
        ASSERT_TRUE(SiteRuleFromName(name, r)) << name;
        EXPECT_STREQ(SiteRuleName(r), name);
    }
    SiteRule r = SitesCentre;
    EXPECT_FALSE(SiteRuleFromName("center", r));
    EXPECT_FALSE(SiteRuleFromName("", r));
    EXPECT_EQ(r, SitesCentre);
    EXPECT_EQ(SiteRuleNames(), "truncated|centre");
}

// A rotation by 90, 180 or 270 degrees about any axis gives the rotated points
// of the unrotated figure, under both rules (the rounding of cos 90 no longer
// drops a plane).
TEST(SiteRule, QuarterTurnsAreCongruent)
{
    const std::vector<std::string> figures = {
        "Brick(z,10,6,4,0)",
        "Ellipsoid(z,8,5,3,0)",
        "Trapezoid(z,6,12,20,8)",
        "Prism(z,6,10,12,12,1)",
        "Ellipsoid(z,8,5,3,0)&ShiftA(0.5,0.25,0)",
        "Cylinder(z,9,7,4)&ShiftA(0,0,-2)",
    };
    const char axes[] = {'x', 'y', 'z'};
    for (SiteRule rule : {SitesTruncated, SitesCentre}) {
        for (const std::string& figure : figures) {
            const Points base = Built(figure + ";", rule);
            ASSERT_FALSE(base.empty()) << figure;
            for (int axis = 0; axis < 3; ++axis)
                for (int quarters = 1; quarters <= 3; ++quarters) {
                    const std::string text =
                        figure + "&Rotate(" + axes[axis] + "," + std::to_string(90 * quarters) + ");";
                    Points expected;
                    for (const Point& p : base) expected.insert(Turned(p, axis, quarters));
                    EXPECT_TRUE(pointset::Same(Built(text, rule), expected)) << SiteRuleName(rule) << ": " << text;
                }
        }
    }
}

// The counts that the truncation of the rounding used to change.
TEST(SiteRule, CountsOfTurnedBricks)
{
    const struct {
        const char* text;
        SiteRule rule;
        size_t count;
    } rows[] = {
        {"Brick(z,10,6,4,0);", SitesTruncated, 385},
        {"Brick(z,10,6,4,0)&Rotate(z,90);", SitesTruncated, 385},
        {"Brick(z,10,6,4,0)&Rotate(z,180);", SitesTruncated, 385},
        {"Brick(z,10,6,4,0)&Rotate(z,90);", SitesCentre, 385},
        // A 45-degree turn keeps the brick's volume under the centre rule
        // (5 planes of 113 sites; truncated: 725).
        {"Brick(z,10,10,4,0)&Rotate(z,45);", SitesCentre, 565},
        {"Brick(z,10,10,4,0)&Rotate(z,45);", SitesTruncated, 725},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Built(row.text, row.rule).size(), row.count) << SiteRuleName(row.rule) << ": " << row.text;
}

// Under the centre rule a rotated ellipsoid is the set of sites whose centres,
// turned back, satisfy its inequality.
TEST(SiteRule, RotatedEllipsoidIsItsInequalityAtTheSites)
{
    const double c = std::cos(Pi / 6), s = std::sin(Pi / 6);
    const Points expected = pointset::Where(-20, 20, [&](int x, int y, int z) {
        // Rotate(x,30) turns the figure; its own frame turns the site back.
        const double u = x / 16.0, v = (c * y - s * z) / 12.0, w = (s * y + c * z) / 8.0;
        return u * u + v * v + w * w <= 1.0;
    });
    EXPECT_EQ(expected.size(), 6413u);
    EXPECT_TRUE(pointset::Same(Built("Ellipsoid(z,16,12,8,0)&Rotate(x,30);", SitesCentre), expected));
    // Truncated, it is 15 % larger (7387 before coordinates within 1e-9 of a
    // whole number counted as it).
    EXPECT_EQ(Built("Ellipsoid(z,16,12,8,0)&Rotate(x,30);", SitesTruncated).size(), 7367u);
}

// A half-lattice shift moves the body under the centre rule: an even-sized
// sphere, 16 sites across, centred on (0.5, 0.5, 0.5); the truncated rule
// doubles its middle planes instead.
TEST(SiteRule, HalfShiftsGiveEvenSizedBodies)
{
    const std::string text = "Ellipsoid(z,8,8,8,0)&ShiftB(0.5,0.5,0.5);";
    const Points centre = Built(text, SitesCentre);
    const Points expected = pointset::Where(-10, 10, [](int x, int y, int z) {
        return (x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5) + (z - 0.5) * (z - 0.5) <= 64.0;
    });
    EXPECT_TRUE(pointset::Same(centre, expected));
    EXPECT_EQ(centre.size(), 2176u);
    Point lo{{99, 99, 99}}, hi{{-99, -99, -99}};
    for (const Point& p : centre)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    EXPECT_EQ(lo, (Point{{-7, -7, -7}}));
    EXPECT_EQ(hi, (Point{{8, 8, 8}}));
    EXPECT_EQ(Built(text, SitesTruncated).size(), 2752u);
}

// On unrotated whole-number placements the two rules give the same set for
// every kind of inside test.
TEST(SiteRule, RulesAgreeOnWholeNumberPlacements)
{
    const std::vector<std::string> texts = {
        "Ellipsoid(x,12,8,6,2)&ShiftB(3,-2,1);",
        "Box(z,16,16,12,2);",
        "Cap(z,10,10,10,0,6);",
        "Lens(z,12,20,-20,4);",
        "Torus(z,16,12,5,3);",
        "Cassini(z,10,1.2);",
        "Paraboloid(z,16,8,6,2);",
        "Pyramid(z,4,16,12,12,1);",
        "StarlikePrism(z,5,6,14,14,0.45);",
        "Octahedron(z,20);",
        "Spring(z,20,8,8,3,2);",
        "Formula(z,0,12+3*cos[3*L]*cos[F].);",
        "Gauss(z,12,1.2,3,5);",
        "Cone(z,16,10,10)&Cut(0,0,1,0,0,6);",
    };
    for (const std::string& text : texts)
        EXPECT_TRUE(pointset::Same(Built(text, SitesCentre), Built(text, SitesTruncated))) << text;
}

// A row of one figure is sampled with the placement taken apart once per
// row: at every point the own-frame point is the one TransformBackward gives,
// to the last bit (so the sets cannot differ), in each orientation,
// reflected, rotated and shifted off the lattice; an inclined figure is not
// taken apart.
template <class F> class Placed : public F {
public:
    using FigureMovable::OwnRow;
    using FigureMovable::OwnRowMap;
};

// The coordinates, over a few rows, where the row map and the transform
// differ; -1 when it gives no row map, -2 when the figure's text fails.
template <class F> long RowMapDifferences(const std::string& text)
{
    testutil::CaptureStream err(2);
    Placed<F> f;
    f.Init();
    if (f.FromString(text.c_str()) == nullptr) return -2;
    long differ = 0;
    for (int x = -7; x <= 7; x += 7)
        for (int y = -5; y <= 6; ++y) {
            typename Placed<F>::OwnRowMap m;
            if (!f.OwnRow(x, y, m)) return -1;
            for (int z = -30; z <= 30; ++z) {
                const Vect3<double> want = f.TransformBackward(Vect3<double>(x, y, z)), got = m.At(z);
                for (size_t k = 0; k < 3; ++k) differ += want[k] == got[k] ? 0 : 1;
            }
        }
    return differ;
}

TEST(SiteRule, RowMapGivesTheBitsOfTheTransform)
{
    const std::vector<std::string> ellipsoids = {
        "z,14,6,4,0)&Rotate(x,30)&Rotate(z,40)&ShiftA(0.3,0.7,-0.1)&ShiftB(0.5,-0.25,1.125);",
        "-x,14,6,4,0)&Rotate(y,17)&ShiftA(0.1,0.2,0.3)&ShiftB(-3.3,2.2,0.7);",
        "y,9,5,7,0)&Rotate(z,-35)&Rotate(x,71)&ShiftB(-9.5,8.1,-7.25);",
        "-y,9,5,7,0)&ShiftA(0.5,0.5,0.5)&ShiftB(0.3,0,1e-3);",
        "-z,6,8,5,0)&Rotate(y,50)&Rotate(x,-20)&ShiftA(0,0.5,0.5)&ShiftB(9,9,-12);",
    };
    for (const std::string& text : ellipsoids) EXPECT_EQ(RowMapDifferences<Ellipsoid>(text), 0) << text;
    // An upright cylinder's placement has the shear of an inclinable figure.
    const std::vector<std::string> cylinders = {
        "x,80,30,20)&Rotate(z,25)&ShiftB(0.5,0.25,-0.75);",
        "-y,20,8,6)&ShiftA(0,0,-10)&Rotate(x,45)&ShiftB(0.1,0,4);",
    };
    for (const std::string& text : cylinders) EXPECT_EQ(RowMapDifferences<Cylinder>(text), 0) << text;
    EXPECT_EQ(RowMapDifferences<Cylinder>("z,12,6,6,{3,4});"), -1);
}

} // namespace
