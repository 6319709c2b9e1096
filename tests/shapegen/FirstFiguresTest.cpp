// Point sets of the ellipsoid, cap, brick, box, open box and paraboloid.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/Targets/Cap.h"
#include "shapegen/Targets/Paraboloid.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Box;
using pointset::Points;

// The largest coordinate magnitude, so Max3(x, y, z) <= 5 describes the axis-parallel cube from -5
// to 5, which has 11 lattice points along an edge.
int Max3(int x, int y, int z) { return std::max(std::abs(x), std::max(std::abs(y), std::abs(z))); }

typedef pointset::SetCase<pointset::Predicate> SetCase;

class FirstFigurePoints : public ::testing::TestWithParam<SetCase> {};

TEST_P(FirstFigurePoints, WholeSetOverTheBox)
{
    const SetCase& c = GetParam();
    EXPECT_TRUE(pointset::SameAsExpected(c)) << c.what << ": " << c.text;
}

// A row pairs a construction text with an independent description of its points. The boxes reach
// past the described sets, so a point accepted too far out is noticed as well as a missing one.
// The ball of radius 5, for example, is compared from -7 to 7.
const std::vector<SetCase> setCases = {
    {"solid ball", "Ellipsoid(z,5,5,5,0)", Box(-7, 7), [](int x, int y, int z) { return x * x + y * y + z * z <= 25; }},
    {"semiaxes along own x, y, z", "Ellipsoid(z,6,4,2,0)", Box(-8, 8),
     [](int x, int y, int z) { return x * x / 36.0 + y * y / 16.0 + z * z / 4.0 <= 1; }},
    {"orientation x puts the own z axis along lattice x", "Ellipsoid(x,2,4,6,0)", Box(-8, 8),
     [](int x, int y, int z) { return y * y / 4.0 + z * z / 16.0 + x * x / 36.0 <= 1; }},
    {"shell reaches T beyond and T inside; the inner surface belongs to the inner ellipsoid", "Ellipsoid(z,5,5,5,1)",
     Box(-8, 8),
     [](int x, int y, int z) {
         // Squared distances keep the test in integers. The limits are (5+1)^2 = 36 and (5-1)^2 =
         // 16, and the strict lower comparison leaves (4,0,0) out while (6,0,0) is in.
         const int r2 = x * x + y * y + z * z;
         return r2 <= 36 && r2 > 16;
     }},
    {"thickness below 0.0001 is solid", "Ellipsoid(z,5,5,5,0.00005)", Box(-7, 7),
     [](int x, int y, int z) { return x * x + y * y + z * z <= 25.0; }},
    {"cap: the ball with 3 <= z <= 5", "Cap(z,5,5,5,0,2)", Box(-7, 7),
     [](int x, int y, int z) { return x * x + y * y + z * z <= 25 && z >= 3 && z <= 5; }},
    {"hollow cap", "Cap(z,5,5,5,1,3)", Box(-8, 8),
     [](int x, int y, int z) {
         const int r2 = x * x + y * y + z * z;
         // The lower cut is at 5 - 3 = 2. The upper bound stays at the semiaxis 5 although the
         // shell itself reaches 6, so (0,0,5) belongs to the cap and (0,0,6) does not.
         return r2 <= 36 && r2 > 16 && z >= 2 && z <= 5;
     }},
    {"solid brick: 11 x 11 x 11 points", "Brick(z,10,10,10,0)", Box(-8, 8),
     [](int x, int y, int z) { return Max3(x, y, z) <= 5; }},
    {"brick of unequal edges", "Brick(z,4,6,8,0)", Box(-6, 6),
     [](int x, int y, int z) { return std::abs(x) <= 2 && std::abs(y) <= 3 && std::abs(z) <= 4; }},
    {"hollow brick: walls of 2 centred on the faces", "Brick(z,10,10,10,2)", Box(-8, 8),
     [](int x, int y, int z) { return Max3(x, y, z) >= 5 && Max3(x, y, z) <= 6; }},
    {"brick thickness 0.0015 (half 0.00075) is solid", "Brick(z,10,10,10,0.0015)", Box(-8, 8),
     [](int x, int y, int z) { return Max3(x, y, z) <= 5; }},
    {"box: bottom (z <= d - g) and side walls, open top", "Box(z,10,10,10,2)", Box(-8, 8),
     [](int x, int y, int z) {
         if (Max3(x, y, z) > 6) return false;
         // The bottom includes its inner face, giving the three layers z = -6, -5, -4, whereas a
         // side wall holds the two layers 5 and 6.
         return z <= -4 || std::max(std::abs(x), std::abs(y)) >= 5;
     }},
    {"solid box is the brick", "Box(z,10,10,10,0)", Box(-8, 8), [](int x, int y, int z) { return Max3(x, y, z) <= 5; }},
    {"open box: side walls only", "OpenBox(z,10,10,10,2)", Box(-8, 8),
     [](int x, int y, int z) { return Max3(x, y, z) <= 6 && std::max(std::abs(x), std::abs(y)) >= 5; }},
    {"reflected box opens towards -z", "Box(-z,10,10,10,2)", Box(-8, 8),
     [](int x, int y, int z) {
         if (Max3(x, y, z) > 6) return false;
         // Reflection moves the bottom to z = 4, 5, 6; the side walls are symmetric in z and keep
         // their condition.
         return z >= 4 || std::max(std::abs(x), std::abs(y)) >= 5;
     }},
    {"solid paraboloid: apex excluded, height excluded", "Paraboloid(z,10,5,5,0)", Box(-7, 11),
     [](int x, int y, int z) { return z > 0 && z < 10 && (x * x + y * y) / 25.0 <= z / 10.0; }},
    {"elliptic paraboloid", "Paraboloid(z,9.1,6.3,3.7,0)", Box(-8, 10),
     [](int x, int y, int z) { return z > 0 && z < 9.1 && (x * x / (6.3 * 6.3) + y * y / (3.7 * 3.7)) <= z / 9.1; }},
    {"hollow paraboloid: solid bottom below T/2, wall thickening towards the apex", "Paraboloid(z,10,5,5,4)",
     Box(-8, 11),
     [](int x, int y, int z) {
         if (z <= 0 || z >= 10) return false;
         // The squared outer radius grows linearly with height: 49 * s2, where 49 is (5+2)^2.
         const double s2 = z / 10.0;
         const bool outer = (x * x + y * y) / (49.0 * s2) <= 1.0;
         // Up to here no inner surface is cut out, so z = 1 is a filled disc.
         if (z < 2) return outer;
         // The inner radius is 5 * s2, linear in z because s2 enters squared. At z = 5 it is 2.5
         // against an outer radius of about 4.95, so (2,0,5) lies in the hollow and (3,0,5) in the
         // wall. A point on the inner surface counts as hollow.
         return outer && !((x * x + y * y) / (25.0 * s2 * s2) <= 1.0);
     }},
};

// A row becomes a test of its own, so one failing figure does not hide the results of the others.
INSTANTIATE_TEST_SUITE_P(Sets, FirstFigurePoints, ::testing::ValuesIn(setCases));

// Single points named for the figures, as a second view on the same sets.
struct PointCase {
    const char* text;
    pointset::Point p;
    bool inside;
};

TEST(FirstFigures, NamedPoints)
{
    // Many of the points lie on a surface, where a changed comparison shows first: (3,4,0) has
    // squared distance exactly 25 and is inside.
    const std::vector<PointCase> cases = {
        {"Ellipsoid(z,5,5,5,0)", {{3, 4, 0}}, true},     {"Ellipsoid(z,5,5,5,0)", {{5, 0, 0}}, true},
        {"Ellipsoid(z,5,5,5,0)", {{4, 4, 0}}, false},    {"Ellipsoid(z,5,5,5,1)", {{5, 0, 0}}, true},
        {"Ellipsoid(z,5,5,5,1)", {{6, 0, 0}}, true},     {"Ellipsoid(z,5,5,5,1)", {{4, 0, 0}}, false},
        {"Ellipsoid(z,5,5,5,1)", {{7, 0, 0}}, false},    {"Box(z,10,10,10,2)", {{0, 0, -5}}, true},
        {"Box(z,10,10,10,2)", {{0, 0, 5}}, false},       {"Box(z,10,10,10,2)", {{5, 0, 5}}, true},
        {"OpenBox(z,10,10,10,2)", {{0, 0, -5}}, false},  {"OpenBox(z,10,10,10,2)", {{5, 0, 0}}, true},
        {"Paraboloid(z,10,5,5,0)", {{0, 0, 0}}, false},  {"Paraboloid(z,10,5,5,0)", {{0, 0, 1}}, true},
        {"Paraboloid(z,10,5,5,0)", {{5, 0, 9}}, false},  {"Paraboloid(z,10,5,5,0)", {{4, 0, 9}}, true},
        {"Paraboloid(z,10,5,5,0)", {{0, 0, 10}}, false},
    };
    for (const PointCase& c : cases) {
        auto f = pointset::Make(c.text, Vect3<double>(-20, -20, -20), Vect3<double>(20, 20, 20));
        // A null figure ends the test here, since the next line dereferences it.
        ASSERT_TRUE(f);
        EXPECT_EQ(pointset::Holds(*f, c.p), c.inside) << c.text << " at " << pointset::ToString(c.p);
    }
}

TEST(FirstFigures, CountsOfTheBricks)
{
    EXPECT_EQ(pointset::Accepted("Brick(z,10,10,10,0)", -8, 8).size(), 11u * 11u * 11u);
    // The outer faces at 6 span 13 points and the hole from -4 to 4 spans 9, leaving 2197 - 729 =
    // 1468.
    EXPECT_EQ(pointset::Accepted("Brick(z,10,10,10,2)", -8, 8).size(), 13u * 13u * 13u - 9u * 9u * 9u);
}

TEST(FirstFigures, HeightsOfCapAndParaboloid)
{
    auto cap = pointset::Make("Cap(z,5,5,5,0,2)", Vect3<double>(), Vect3<double>());
    auto par = pointset::Make("Paraboloid(z,10,5,5,0)", Vect3<double>(), Vect3<double>());
    ASSERT_TRUE(cap && par);
    // Exact comparison is fine because 2 is taken straight from the text, as the last value of
    // Cap. For Paraboloid the height is the first value.
    EXPECT_EQ(dynamic_cast<Cap*>(cap.get())->GetHeight(), 2.0);
    EXPECT_EQ(dynamic_cast<Paraboloid*>(par.get())->GetHeight(), 10.0);
}

} // namespace
