// Point sets of the plane, the grating and the formula solid.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/ConstructTarget.h"
#include "shapegen/Targets/Formula.h"
#include "shapegen/Targets/Grating.h"
#include "shapegen/Targets/Plane.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Box;
using pointset::Points;

// Limits handed to the figures. The expected sets below depend on them: centres stay strictly
// inside, so the outermost are at -9 and 9.
const Vect3<double> minn(-10, -10, -10);
const Vect3<double> maxx(10, 10, 10);

// A plane figure built for the limits -10 ... 10 and the points it painted,
// looked up over a box one unit beyond the limits (balls may reach past them).
Points Painted(const std::string& text)
{
    std::unique_ptr<Figure> f = pointset::Make(text, minn, maxx);
    // A text from which no figure can be made gives the empty set.
    return f ? pointset::Accepted(*f, Box(-11, 11)) : Points();
}

int Abs(int v) { return std::abs(v); }

// One expression and the rule its painted points must follow; expected is asked for each lattice
// point of the box.
struct SetCase {
    const char* what;
    std::string text;
    std::function<bool(int, int, int)> expected;
};

// Lets GoogleTest show a case by its expression in its messages.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.text; }

class PlanePoints : public ::testing::TestWithParam<SetCase> {};

TEST_P(PlanePoints, WholeSetWithinTheLimits)
{
    const SetCase& c = GetParam();
    // Both sets are taken over the same box, one unit wider than the limits, so a ball that
    // reaches too far shows up as a difference.
    EXPECT_TRUE(pointset::Same(Painted(c.text), pointset::Where(Box(-11, 11), c.expected))) << c.what << ": " << c.text;
}

// Balls of radius 1 on the centres (x, y, 0) with x, y in [lo, hi]: the layer
// z = 0 reaches one unit beyond the centres along x or y, the layers z = +-1
// cover the centres only.
bool UnitBallsOver(int x, int y, int z, int lo, int hi)
{
    // True where the coordinate is that of a centre, without the extra unit a ball adds.
    const bool inX = x >= lo && x <= hi, inY = y >= lo && y <= hi;
    // A point one step outside along one axis touches a ball only if its other coordinate is that
    // of a centre. For -9 ... 9, (10,0,0) is covered by the ball at (9,0,0), but (10,10,0) is
    // sqrt(2) away from (9,9,0) and stays empty.
    if (z == 0) return (inX && y >= lo - 1 && y <= hi + 1) || (inY && x >= lo - 1 && x <= hi + 1);
    // One layer up or down, a ball of radius 1 reaches just the point straight above or below its
    // centre.
    return Abs(z) == 1 && inX && inY;
}

// Plane takes the thickness, the normal and a point of the plane; Grating adds the empty and the
// filled width. The thickness is the ball's diameter, so 2 gives balls of radius 1 and 0 leaves
// the bare centres. The last case has a period of 0.3 + 0.4 = 0.7, less than one lattice step.
const std::vector<SetCase> planeCases = {
    {"centres strictly inside the limits: x, y in -9 ... 9", "Plane(2,0,0,1,0,0,0)",
     [](int x, int y, int z) { return UnitBallsOver(x, y, z, -9, 9); }},
    {"through (5, 5, 0): centres x, y in -5 ... 9, columns x or y <= -7 empty", "Plane(2,0,0,1,5,5,0)",
     [](int x, int y, int z) { return UnitBallsOver(x, y, z, -5, 9); }},
    {"thickness 0: exactly the centres", "Plane(0,0,0,1,0,0,3)",
     [](int x, int y, int z) { return z == 3 && Abs(x) <= 9 && Abs(y) <= 9; }},
    {"the normal's length does not matter", "Plane(0,0,0,7,0,0,3)",
     [](int x, int y, int z) { return z == 3 && Abs(x) <= 9 && Abs(y) <= 9; }},
    {"a vertical plane paints nothing", "Plane(2,1,0,0,0,0,0)", [](int, int, int) { return false; }},
    {"an oblique vertical plane paints nothing", "Plane(2,1,1,0,0,0,0)", [](int, int, int) { return false; }},
    {"a zero normal paints nothing", "Plane(2,0,0,0,0,0,0)", [](int, int, int) { return false; }},
    {"grating 4 + 2: |y| = 2, 3, 8, 9 painted", "Grating(0,0,0,1,0,0,0,4,2)",
     [](int x, int y, int z) {
         // Half the empty width, 4 / 2 = 2, lies on each side of y = 0; then two lines are filled,
         // 2 and 3, and the period of 6 brings the next pair, 8 and 9.
         const int ay = Abs(y);
         return z == 0 && Abs(x) <= 9 && (ay == 2 || ay == 3 || ay == 8 || ay == 9);
     }},
    {"grating 1 + 2: strips start at the half empty width", "Grating(0,0,0,1,0,0,0,1,2)",
     [](int x, int y, int z) { return z == 0 && Abs(x) <= 9 && Abs(y) >= 1 && Abs(y) <= 9 && (Abs(y) - 1) % 3 < 2; }},
    {"grating 2 + 1: one filled line in three from |y| = 1", "Grating(0,0,0,1,0,0,0,2,1)",
     [](int x, int y, int z) { return z == 0 && Abs(x) <= 9 && Abs(y) >= 1 && Abs(y) <= 9 && (Abs(y) - 1) % 3 == 0; }},
    {"a period below 1 paints nothing", "Grating(0,0,0,1,0,0,0,0.3,0.4)", [](int, int, int) { return false; }},
};

INSTANTIATE_TEST_SUITE_P(Planes, PlanePoints, ::testing::ValuesIn(planeCases));

TEST(Plane, DirectionsOfAHorizontalPlane)
{
    std::unique_ptr<Figure> f = pointset::Make("Plane(2,0,0,1,0,0,0)", minn, maxx);
    ASSERT_TRUE(f);
    // The cast holds because the text above names a Plane; Make returns the base class, which the
    // direction getters are not called through.
    const Plane& plane = static_cast<const Plane&>(*f);
    EXPECT_EQ(plane.GetAlpha(), Vect3<double>(0, 1, 0));
    EXPECT_EQ(plane.GetBeta(), Vect3<double>(1, 0, 0));
    EXPECT_EQ(plane.GetNormal(), Vect3<double>(0, 0, 1));
}

// A steep plane meets the vertical lines of its construction outside the
// limits; its directions must still lie in it, so that every ball is centred
// on the plane and the slab has the normal asked for.
TEST(Plane, SteepPlaneKeepsItsNormal)
{
    std::unique_ptr<Figure> f = pointset::Make("Plane(2,0,2,1,0,0,0)", minn, maxx);
    ASSERT_TRUE(f);
    const Plane& plane = static_cast<const Plane&>(*f);
    // The normal (0,2,1) divided by its length, sqrt(4 + 1).
    const Vect3<double> n(0, 2 / std::sqrt(5.0), 1 / std::sqrt(5.0));
    // A zero scalar product with the normal means that the direction lies in the plane. The
    // tolerance allows for rounding in the square roots.
    EXPECT_NEAR(plane.GetAlpha().Scalar(n), 0, 1e-12);
    EXPECT_NEAR(plane.GetBeta().Scalar(n), 0, 1e-12);
    EXPECT_NEAR(plane.GetAlpha().Mod(), 1, 1e-12);

    const Points painted = pointset::Accepted(*f, Box(-11, 11));
    // Guards the loop below, which would pass on an empty set without checking anything.
    EXPECT_GT(painted.size(), 100u);
    // The plane passes through the origin, so the scalar product with the unit normal is a point's
    // distance from it, and no point may be further away than the ball radius 1.
    for (const pointset::Point& q : painted)
        EXPECT_LE(std::fabs(n.Scalar(Vect3<double>(q[0], q[1], q[2]))), 1 + 1e-12) << pointset::ToString(q);
    // Points exactly on the plane: 2 * y + (-2 * y) = 0. At y = 4, z is -8, still within the
    // limits; y = 6 would need z = -12.
    for (int y = -4; y <= 4; y += 2) EXPECT_TRUE(painted.count(pointset::Point{{0, y, -2 * y}})) << y;
}

TEST(Plane, RefusesOperatorsAndMissingParameters)
{
    // Figure name and the text behind its opening bracket. The first has a complete parameter list
    // followed by an operator, the second gives six of Plane's seven numbers, the third seven of
    // Grating's nine.
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"Plane", "2,0,0,1,0,0,0)&ShiftB(1,0,0)"},
        {"Plane", "2,0,0,1,0,0)"},
        {"Grating", "0,0,1,0,0,0,4)"},
    };
    for (const auto& t : texts) {
        std::unique_ptr<Figure> f(Figure::Create(t.first));
        ASSERT_TRUE(f);
        // A new capture for each text, so a message from an earlier one cannot satisfy the check
        // below.
        testutil::CaptureStream err(2);
        EXPECT_EQ(f->FromString(t.second), nullptr) << t.first << "(" << t.second;
        EXPECT_NE(err.Text(), "") << t.second;
    }
}

// Like SetCase, but for the formula solid, whose whole set is compared over -12 ... 12.
struct FormulaCase {
    const char* what;
    std::string text;
    std::function<bool(int, int, int)> expected;
};

void PrintTo(const FormulaCase& c, std::ostream* os) { *os << c.text; }

class FormulaPoints : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaPoints, WholeSetOverTheBox)
{
    const FormulaCase& c = GetParam();
    testutil::CaptureStream err(2);
    const Points got = pointset::Accepted(c.text, Box(-12, 12));
    // Evaluating a formula can report errors while points are tested, so a silent stream shows
    // that the formula was parsed and used.
    EXPECT_EQ(err.Text(), "") << c.text;
    EXPECT_TRUE(pointset::Same(got, pointset::Where(Box(-12, 12), c.expected))) << c.what << ": " << c.text;
}

// Converts to double before multiplying; the square root is the radius that a formula's value is
// compared with.
double Length(int x, int y, int z) { return std::sqrt(double(x) * x + double(y) * y + double(z) * z); }

// A point belongs to the solid when its radius is at most the formula's value in its direction,
// with angles in radians. For 6+3*cos[L] the value is 9 along +x and 3 along -x, so (9,0,0) is
// inside and (-4,0,0) is not.
const std::vector<FormulaCase> formulaCases = {
    {"a constant radius: the ball", "Formula(z,0,[10].)",
     [](int x, int y, int z) { return x * x + y * y + z * z <= 100; }},
    {"thickness 2: the shell 8 < r <= 10", "Formula(z,2,[10].)",
     [](int x, int y, int z) {
         // The inner radius is 10 - 2 = 8 and is itself excluded: (8,0,0) gives 64 and is out,
         // (9,0,0) gives 81 and is in.
         const int r2 = x * x + y * y + z * z;
         return r2 <= 100 && r2 > 64;
     }},
    {"thickness below 0.001 is solid", "Formula(z,0.0005,[10].)",
     [](int x, int y, int z) { return x * x + y * y + z * z <= 100; }},
    {"L is the longitude", "Formula(z,0,6+3*cos[L].)",
     [](int x, int y, int z) { return 6 + 3 * std::cos(std::atan2(y, x)) >= Length(x, y, z); }},
    {"F is the latitude; quotes are dropped", "Formula(z,0,\"4+6*abs[F]\".)",
     [](int x, int y, int z) {
         // The value is 4 on the equator and grows to 4 + 3 * pi, about 13.4, at the poles, so the
         // z axis is filled to the edge of the box. At the origin atan2(0, 0) is 0, which puts it
         // inside.
         return 4 + 6 * std::fabs(std::atan2(z, std::sqrt(double(x) * x + double(y) * y))) >= Length(x, y, z);
     }},
    {"orientation x: the latitude is taken from lattice x", "Formula(x,0,4+6*abs[F].)",
     [](int x, int y, int z) {
         return 4 + 6 * std::fabs(std::atan2(x, std::sqrt(double(y) * y + double(z) * z))) >= Length(x, y, z);
     }},
};

INSTANTIATE_TEST_SUITE_P(Formulas, FormulaPoints, ::testing::ValuesIn(formulaCases));

TEST(Formula, NumberTextIsNumericAndLeavesTheProcessorEmpty)
{
    std::unique_ptr<Figure> f = pointset::Make("Formula(z,0,10.)", minn, maxx);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetParam(), (std::vector<double>{0, 10}));
    testutil::CaptureStream err(2);
    // The origin has both angles 0 and radius 0 <= the empty formula's 0.
    EXPECT_TRUE(f->IsPointInside(Vect3<double>(0, 0, 0)));
    EXPECT_FALSE(f->IsPointInside(Vect3<double>(1, 0, 0)));
    EXPECT_EQ(err.Text(), "FormulaProcessor::Evaluate. Empty parse stack.\n"
                          "FormulaProcessor::Evaluate. Empty parse stack.\n");
}

// A formula that does not parse is refused with its place in the string:
// the open bracket, the missing operand, or just past the token that went
// wrong (it used to be reported and hold the origin only, or, open at the
// end, be read as far as it went).
TEST(Formula, AFormulaThatDoesNotParseIsRefusedAtItsPlace)
{
    const struct {
        const char* text;
        size_t position;
        const char* detail;
    } rows[] = {
        {"Formula(z,0,10+2x.);", 17, "Syntax error at getting number from string."},
        {"Formula(z,0,20+sin[L);", 18, "The bracket at character 7 is not closed."},
        {"Formula(z,0,20+ +L.);", 16, "An operand is missing before character 4."},
        {"Formula(z,0,[L+2]].);", 18, "Syntax error at closing parenthesis."},
    };
    for (const auto& row : rows) {
        testutil::CaptureStream err(2);
        ConstructTarget t(nullptr, minn, maxx);
        EXPECT_FALSE(t.FromString(row.text)) << row.text;
        EXPECT_EQ(t.GetParseError().position, row.position) << row.text;
        EXPECT_EQ(t.GetParseError().detail, row.detail) << row.text;
    }
}

// A radius that is not a number holds no point (it used to fill the limits).
TEST(Formula, ARadiusThatIsNoNumberHoldsNoPoint)
{
    testutil::CaptureStream err(2);
    EXPECT_TRUE(pointset::Accepted("Formula(z,0,sqrt[0-1].)", -4, 4).empty());
    EXPECT_TRUE(pointset::Accepted("Formula(z,0,log[L-9].)", -4, 4).empty());
}

} // namespace
