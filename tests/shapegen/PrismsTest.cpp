// Point sets of the prisms, pyramids, cylinder, cone and the plates over
// polygon outlines, their inclination and their errors.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Vect2.h"
#include "shapegen/Figures/Figure.h"
#include "shapegen/Figures/FigureOrientedInclinable.h"
#include "shapegen/Targets/OutlineBands.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Box;
using pointset::Point;
using pointset::Points;

using pointset::Classifier;
using pointset::Exactly;

// Values within tol of zero count as 0, "on the boundary", so rounding in a distance cannot push
// an edge point to either side. Agrees leaves points of class 0 out of the comparison.
int Sign(double v, double tol = 1e-9) { return v > tol ? 1 : (v < -tol ? -1 : 0); }

// Classifies (x, y) against the convex polygon vert (counterclockwise).
int ConvexSide(const std::vector<Vect2<double>>& vert, double x, double y)
{
    // The result is the smallest sign over the edges: a single edge with the point on its right
    // gives -1, and 0 remains only if no edge excludes the point. An empty outline would return 1,
    // since the loop never runs.
    int side = 1;
    for (size_t i = 0; i < vert.size(); ++i) {
        const Vect2<double>& a = vert[i];
        const Vect2<double>& b = vert[(i + 1) % vert.size()];
        const double cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
        // Dividing the cross product by the edge length gives the signed distance from the edge's
        // line, positive on the left. The tolerance of Sign is thus a distance in lattice units,
        // however long the edge is.
        side = std::min(side, Sign(cross / std::hypot(b[0] - a[0], b[1] - a[1])));
    }
    return side;
}

// Scaling is about the origin, so a tapered column has its apex above (0, 0), not above the centre
// of an outline placed elsewhere.
std::vector<Vect2<double>> Scaled(const std::vector<Vect2<double>>& vert, double s)
{
    std::vector<Vect2<double>> out;
    for (const Vect2<double>& v : vert) out.push_back(Vect2<double>(v[0] * s, v[1] * s));
    return out;
}

// A column solid 0 <= z < H over a convex outline, tapered to an apex for a
// pyramid.
Classifier Column(std::vector<Vect2<double>> outline, int H, bool tapered)
{
    // The outline is captured by value, as the classifier is kept in setCases long after Column
    // has returned.
    return [outline, H, tapered](int x, int y, int z) {
        // The height is decided exactly: z = 0 belongs to the solid and z = H does not, so only
        // the side faces can give 0. Rejecting z = H here also keeps s at 1/H or more; at s = 0
        // all corners would coincide and ConvexSide would divide zero by zero.
        if (z < 0 || z >= H) return -1;
        // With H = 10 and z = 5, s is 0.5 and a corner at (10, 0) moves to (5, 0).
        const double s = tapered ? 1.0 - static_cast<double>(z) / H : 1.0;
        return ConvexSide(Scaled(outline, s), x, y);
    };
}

// Corners start on the positive x axis and run counterclockwise, as ConvexSide requires.
// Regular(4, 10, 10) gives (10, 0), (0, 10), (-10, 0), (0, -10) up to rounding.
std::vector<Vect2<double>> Regular(int n, double a, double b)
{
    std::vector<Vect2<double>> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Vect2<double>(a * std::cos(2 * M_PI * i / n), b * std::sin(2 * M_PI * i / n)));
    return v;
}

// The figure's set over the box agrees with the classifier at every point off
// the boundary (and some point is compared).
::testing::AssertionResult Agrees(const std::string& text, const Box& box, const Classifier& cls)
{
    const Points got = pointset::Accepted(text, box);
    size_t inside = 0, outside = 0, wrong = 0;
    std::string shown;
    for (int x = box.lo[0]; x <= box.hi[0]; ++x)
        for (int y = box.lo[1]; y <= box.hi[1]; ++y)
            for (int z = box.lo[2]; z <= box.hi[2]; ++z) {
                const int c = cls(x, y, z);
                // Which edges belong to a figure is not for the classifier to say when it returns
                // 0. Such points are left to EdgeCasePoints.
                if (c == 0) continue;
                (c > 0 ? inside : outside)++;
                const bool held = got.count(Point{{x, y, z}}) > 0;
                // The increment runs only when the answers differ, so wrong counts every
                // difference while the text names just the first ten.
                if (held != (c > 0) && wrong++ < 10)
                    shown += " " + pointset::ToString(Point{{x, y, z}}) + (held ? " held" : " missing");
            }
    // The box must reach beyond the figure, or nothing shows that it ends where it should. No
    // inside point is demanded, because the rows without an outline expect an empty set.
    if (wrong == 0 && outside > 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " points differ (" << inside << " inside, " << outside
                                         << " outside compared):" << shown;
}

typedef pointset::SetCase<Classifier> SetCase;

// The fixture holds no state; everything a case needs comes with its parameter.
class PrismPoints : public ::testing::TestWithParam<SetCase> {};

TEST_P(PrismPoints, SetOverTheBox)
{
    const SetCase& c = GetParam();
    EXPECT_TRUE(Agrees(c.text, c.box, c.expected)) << c.what << ": " << c.text;
}

// (lo, hi] on a lattice line: the right or upper edge is in, the left or
// lower out.
bool HalfOpen(double v, double lo, double hi) { return v > lo && v <= hi; }

// Rows built with Column leave points on slanted side faces uncompared. Rows with a bool predicate
// have no value for "on the boundary", so they must settle every edge point, for rectangles
// through HalfOpen: Rectangle(z,3,10,6) holds x = 5 but not x = -5. The cylinder's ellipse is
// multiplied out to whole numbers, 9x² + 25y² <= 225, so that (5, 0) is in without any rounding.
const std::vector<SetCase> setCases = {
    {"square prism: the diamond of corners (+-10, 0), (0, +-10), 0 <= z < 5", "Prism(z,4,5,10,10,1)",
     Box({{-12, -12, -2}}, {{12, 12, 6}}), Column(Regular(4, 10, 10), 5, false)},
    {"hexagonal prism on an ellipse", "Prism(z,6,3,9,5,1)", Box({{-11, -7, -1}}, {{11, 7, 4}}),
     Column(Regular(6, 9, 5), 3, false)},
    {"the multiplier has no effect on a prism", "Prism(z,6,3,9,5,0.3)", Box({{-11, -7, -1}}, {{11, 7, 4}}),
     Column(Regular(6, 9, 5), 3, false)},
    {"no vertices, no outline", "Prism(z,0,3,9,5,1)", Box(-3, 3), Exactly([](int, int, int) { return false; })},
    {"a negative count is no outline", "Pyramid(z,-4,3,9,5,1)", Box(-3, 3),
     Exactly([](int, int, int) { return false; })},
    {"a count no lattice could show is no outline", "StarlikePrism(z,1e30,3,9,5,0.5)", Box(-3, 3),
     Exactly([](int, int, int) { return false; })},
    {"more than 4096 corners is no outline (each costs a step at every point)", "Prism(z,4097,3,9,5,1)", Box(-3, 3),
     Exactly([](int, int, int) { return false; })},
    {"4096 corners are an outline", "Prism(z,4096,3,9,5,1)", Box({{-11, -7, -1}}, {{11, 7, 4}}),
     Column(Regular(4096, 9, 5), 3, false)},
    {"square pyramid halved at z = 5", "Pyramid(z,4,10,10,10,1)", Box({{-12, -12, -2}}, {{12, 12, 11}}),
     Column(Regular(4, 10, 10), 10, true)},
    {"rectangle 10 x 6: x -4 ... 5, y -2 ... 3 (60 columns), z 0 ... 2", "Rectangle(z,3,10,6)", Box(-7, 7),
     Exactly([](int x, int y, int z) { return HalfOpen(x, -5, 5) && HalfOpen(y, -3, 3) && z >= 0 && z < 3; })},
    {"polygon prism of a rectangle given point by point", "PolygonPrism(z,2,-3,-1,4,-1,4,2,-3,2)", Box(-6, 6),
     Exactly([](int x, int y, int z) { return HalfOpen(x, -3, 4) && HalfOpen(y, -1, 2) && z >= 0 && z < 2; })},
    {"polygon pyramid over a square", "PolygonPyramid(z,8,-8,-8,8,-8,8,8,-8,8)", Box(-10, 10),
     Column({Vect2<double>(-8, -8), Vect2<double>(8, -8), Vect2<double>(8, 8), Vect2<double>(-8, 8)}, 8, true)},
    {"trapezoid 2, 4, 10, 6: lower edge (-5, -2)-(5, -2), upper (3, 2)-(-3, 2)", "Trapezoid(z,2,4,10,6)", Box(-7, 7),
     Column({Vect2<double>(-5, -2), Vect2<double>(5, -2), Vect2<double>(3, 2), Vect2<double>(-3, 2)}, 2, false)},
    {"parallelogram P 10, L 5, D 4: delta 3", "Parallelogram(z,3,10,5,4)", Box(-8, 8),
     Column({Vect2<double>(3.5, -2), Vect2<double>(6.5, 2), Vect2<double>(-3.5, 2), Vect2<double>(-6.5, -2)}, 3,
            false)},
    {"parallelogram with L < D has no real outline", "Parallelogram(z,3,10,3,4)", Box(-8, 8),
     Exactly([](int, int, int) { return false; })},
    {"cylinder 4, 5, 3", "Cylinder(z,4,5,3)", Box(-7, 7),
     Exactly([](int x, int y, int z) { return 9 * x * x + 25 * y * y <= 225 && z >= 0 && z < 4; })},
    {"cone 10, 5, 5: radius 5 (1 - z/10)", "Cone(z,10,5,5)", Box({{-7, -7, -2}}, {{7, 7, 11}}),
     [](int x, int y, int z) {
         if (z < 0 || z >= 10) return -1;
         // The condition x² + y² < ((10 - z) / 2)² is multiplied by 4 to stay in whole numbers. At
         // z = 9 the axis gives 1 and (1, 0) gives 1 - 4 = -3; at z = 4 the point (3, 0) gives 36
         // - 36 = 0 and is skipped.
         return Sign((10.0 - z) * (10.0 - z) - 4.0 * (x * x + y * y));
     }},
    {"orientation x: the height along lattice x", "Cylinder(x,4,5,3)", Box(-7, 7),
     Exactly([](int x, int y, int z) { return 9 * y * y + 25 * z * z <= 225 && x >= 0 && x < 4; })},
    {"reflected pyramid: apex down", "Pyramid(-z,4,10,10,10,1)", Box({{-12, -12, -11}}, {{12, 12, 2}}),
     [](int x, int y, int z) { return Column(Regular(4, 10, 10), 10, true)(-x, -y, -z); }},
    // Shear: the own x is x - cos(beta) tg(alpha) z (own y likewise), truncated.
    {"inclined rectangle: top displaced by (10, 0) at height 10", "Rectangle(z,10,4,4,{10,0})",
     Box({{-4, -4, -1}}, {{14, 4, 11}}),
     Exactly([](int x, int y, int z) { return HalfOpen(x - z, -2, 2) && HalfOpen(y, -2, 2) && z >= 0 && z < 10; })},
    {"orientation x: the shear follows lattice x", "Rectangle(x,10,4,4,{10,0})", Box({{-1, -4, -4}}, {{11, 14, 4}}),
     Exactly([](int x, int y, int z) { return HalfOpen(y - x, -2, 2) && HalfOpen(z, -2, 2) && x >= 0 && x < 10; })},
    // Where the shear lands on a whole number, the rounding of cos(beta) and
    // sin(beta) decides the truncation: those points are not compared.
    {"inclinator (3, 4) on height 10: tg(alpha) 0.5, direction (0.6, 0.8)", "Rectangle(z,10,4,4,{3,4})",
     Box({{-4, -4, -1}}, {{8, 10, 11}}),
     [](int x, int y, int z) {
         // The shear per unit of height is tg(alpha) times the direction: 0.5 * 0.6 = 0.3 in x and
         // 0.5 * 0.8 = 0.4 in y.
         const double ox = x - 0.3 * z, oy = y - 0.4 * z;
         // At z = 5 the shift in y is exactly 2, so that whole layer is skipped, and z = 10
         // likewise. Layer 0 has no shift and is compared in full; the layers -1 and 11 still
         // check that the figure ends.
         if (z != 0 && (std::fabs(ox - std::round(ox)) < 1e-9 || std::fabs(oy - std::round(oy)) < 1e-9)) return 0;
         // Truncation goes toward zero before the half-open test, so the own x may lie anywhere
         // between -2 and 3. At z = 1, x = 3 gives 2.7, truncated to 2 and in, while x = -2 gives
         // -2.3, truncated to -2 and out.
         return HalfOpen(std::trunc(ox), -2, 2) && HalfOpen(std::trunc(oy), -2, 2) && z >= 0 && z < 10 ? 1 : -1;
     }},
};

INSTANTIATE_TEST_SUITE_P(Prisms, PrismPoints, ::testing::ValuesIn(setCases));

struct PointCase {
    const char* text;
    Point p;
    bool inside;
};

// Settles single points that the classifiers skip: (5, 5) and (5, -5) both lie on edges of the
// diamond, yet only the first is in. The other rows probe the ends of the height and the taper:
// the pyramid reaches x = 5 at z = 5, and the cone's radius at z = 9 is 0.5.
TEST(PrismPoints, EdgeCasePoints)
{
    const std::vector<PointCase> rows = {
        {"Prism(z,4,5,10,10,1)", {{5, 5, 0}}, true},   // on an upper-right edge
        {"Prism(z,4,5,10,10,1)", {{5, -5, 0}}, false}, // on a lower-right edge
        {"Prism(z,4,5,10,10,1)", {{0, 0, 5}}, false},  // z = H
        {"Prism(z,4,5,10,10,1)", {{0, 0, -1}}, false},   {"Pyramid(z,4,10,10,10,1)", {{4, 0, 5}}, true},
        {"Pyramid(z,4,10,10,10,1)", {{6, 0, 5}}, false}, {"Cone(z,10,5,5)", {{0, 0, 9}}, true},
        {"Cone(z,10,5,5)", {{1, 0, 9}}, false},          {"Cone(z,10,5,5)", {{0, 0, 10}}, false},
    };
    for (const PointCase& r : rows) {
        std::unique_ptr<Figure> f = pointset::Make(r.text, Vect3<double>(-20, -20, -20), Vect3<double>(20, 20, 20));
        // A null figure would be dereferenced on the next line, so the whole test stops here
        // instead of going on to the next row.
        ASSERT_TRUE(f) << r.text;
        EXPECT_EQ(pointset::Holds(*f, r.p), r.inside) << r.text << " at " << pointset::ToString(r.p);
    }
}

// The cast is unchecked: f must be non-null and hold a FigureOrientedInclinable. Keep f alive for
// as long as the returned reference is used.
const std::vector<Vect2<double>>& Outline(const std::unique_ptr<Figure>& f)
{
    return static_cast<FigureOrientedInclinable&>(*f).GetVert2d();
}

TEST(PrismOutline, StarAlternatesBetweenTheSemiaxesAndTheirMultiple)
{
    std::unique_ptr<Figure> f = pointset::Make("StarlikePrism(z,5,3,10,6,0.5)", Vect3<double>(), Vect3<double>());
    ASSERT_TRUE(f);
    const std::vector<Vect2<double>>& v = Outline(f);
    // Five points mean ten corners, an outer and an inner one in turn. The angles below divide the
    // circle by 10, so another count would make the comparison meaningless.
    ASSERT_EQ(v.size(), 10u);
    for (size_t i = 0; i < v.size(); ++i) {
        // Even corners lie on the ellipse with semiaxes 10 and 6, odd ones at half of that: corner
        // 1, at 36 degrees, is about (4.05, 1.76).
        const double k = i % 2 ? 0.5 : 1.0, phi = 2 * M_PI * static_cast<double>(i) / 10;
        EXPECT_NEAR(v[i][0], 10 * k * std::cos(phi), 1e-12) << i;
        EXPECT_NEAR(v[i][1], 6 * k * std::sin(phi), 1e-12) << i;
    }
    // With a multiplier of 1 the star is the prism's outline.
    std::unique_ptr<Figure> plain = pointset::Make("StarlikePyramid(z,5,3,10,6,1)", Vect3<double>(), Vect3<double>());
    ASSERT_TRUE(plain);
    // Inner corners with a multiplier of 1 would lie on the ellipse too and make ten sides. They
    // have to be left out, not just scaled by 1.
    EXPECT_EQ(Outline(plain).size(), 5u);
}

// The star figures test as the polygon figures over the same points.
TEST(PrismOutline, StarSetsAreThoseOfTheirPolygon)
{
    for (const char* kind : {"Prism", "Pyramid"}) {
        // The polygon figures take the height, 6, directly after the orientation, whereas the star
        // figures take the number of points first.
        std::string polygon = std::string("Polygon") + kind + "(z,6";
        for (int i = 0; i < 10; ++i) {
            const double k = i % 2 ? 0.4 : 1.0, phi = 2 * M_PI * i / 10;
            char buf[80];
            // Seventeen significant digits bring a double back unchanged from text, so both
            // figures are compared over matching corners. Two such numbers with their commas need
            // at most 50 characters, which fits the buffer.
            std::snprintf(buf, sizeof(buf), ",%.17g,%.17g", 9 * k * std::cos(phi), 7 * k * std::sin(phi));
            polygon += buf;
        }
        polygon += ")";
        const std::string star = std::string("Starlike") + kind + "(z,5,6,9,7,0.4)";
        const Points got = pointset::Accepted(star, Box({{-10, -8, -1}}, {{10, 8, 7}}));
        // Two empty sets would also be the same, so the star must hold a fair number of points
        // first.
        EXPECT_GT(got.size(), 100u) << star;
        EXPECT_TRUE(pointset::Same(got, pointset::Accepted(polygon, Box({{-10, -8, -1}}, {{10, 8, 7}})))) << star;
    }
}

TEST(PrismOutline, CoordinatesFromAParameterFile)
{
    testutil::TempDir dir;
    const std::string file = dir.File("outline.txt");
    // Line ends, a blank line and a pair split over two lines must not matter: the file has to
    // read as the same eight numbers as the inline text below.
    ASSERT_TRUE(testutil::WriteFile(file, "-3 -1\n4 -1\n\n4 2 -3\n2\n"));
    const Box box(-6, 6);
    EXPECT_TRUE(pointset::Same(pointset::Accepted("PolygonPrism(z,2," + file + ")", box),
                               pointset::Accepted("PolygonPrism(z,2,-3,-1,4,-1,4,2,-3,2)", box)));
}

struct ErrorCase {
    const char* text;
    // Holds only the line that differs between figures; the test appends the FromString line
    // common to all rows.
    std::string messages;
};

TEST(PrismText, OddNumberOfOutlineCoordinatesFails)
{
    const std::vector<ErrorCase> rows = {
        {"PolygonPrism", "PolygonPrism::ProcessParam. Outline coordinates must come in pairs, 5 given.\n"},
        {"PolygonPyramid", "PolygonPyramid::ProcessParam. Outline coordinates must come in pairs, 5 given.\n"},
    };
    for (const ErrorCase& r : rows) {
        std::unique_ptr<Figure> f(Figure::Create(r.text));
        ASSERT_TRUE(f) << r.text;
        testutil::CaptureStream err(2);
        // The text begins after the opening parenthesis, as the figure was already created by
        // name. After z and the height 10 come 0, 0, 4, 0, 4, the five coordinates named in the
        // message.
        EXPECT_EQ(f->FromString("z,10,0,0,4,0,4)"), nullptr) << r.text;
        EXPECT_EQ(err.Text(), r.messages + "Figure::FromString. Syntax error. Cannot continue parsing.\n");
    }
}

TEST(PrismText, PlatesTakeTheirParametersAsTheyAre)
{
    // An odd count of parameters after the height is no error for the plates,
    // whose parameters are lengths, not coordinates.
    for (const char* text : {"Parallelogram(z,3,10,5,4)", "Trapezoid(z,2,4,10,6)"}) {
        testutil::CaptureStream err(2);
        EXPECT_TRUE(pointset::Make(text, Vect3<double>(), Vect3<double>())) << text;
        EXPECT_EQ(err.Text(), "") << text;
    }
}

TEST(PrismText, InclinatorGivesTheShearOverTheHeight)
{
    std::unique_ptr<Figure> f = pointset::Make("Prism(z,4,10,10,10,1,{3,4})", Vect3<double>(), Vect3<double>());
    ASSERT_TRUE(f);
    const FigureOrientedInclinable& p = static_cast<FigureOrientedInclinable&>(*f);
    // The inclinator (3, 4) has length 5, and 5 over the height 10 gives 0.5. The direction is
    // (3/5, 4/5).
    EXPECT_DOUBLE_EQ(p.GetTgAlpha(), 0.5);
    EXPECT_DOUBLE_EQ(p.GetCosBeta(), 0.6);
    EXPECT_DOUBLE_EQ(p.GetSinBeta(), 0.8);
}

} // namespace

// The bands of a long outline answer every point as the crossing test over
// all edges does: a jagged star with horizontal and vertical edges, asked
// at lattice points, on its corners and on its edges' heights.
TEST(OutlineBandsTest, AnswerAsEveryEdge)
{
    std::vector<Vect2<double>> star;
    for (int k = 0; k < 600; ++k) {
        // Neighbouring corners have different radii, which makes the outline jagged. Rounding to
        // quarters keeps the coordinates exact in binary and yields level edges: corners 1 and 2
        // become (20, 0.25) and (14.25, 0.25).
        const double a = 2 * M_PI * k / 600, r = k % 3 == 0 ? 9.5 : (k % 3 == 1 ? 20 : 14.25);
        star.push_back(Vect2<double>(std::round(4 * r * std::cos(a)) / 4, std::round(4 * r * std::sin(a)) / 4));
    }
    star.push_back(Vect2<double>(0, 0)); // a spike to the centre, with a vertical and a horizontal edge
    // The outline closes from here to the first corner, (9.5, 0), back along the edge just added,
    // so points at y = 0 meet overlapping horizontal edges.
    star.push_back(Vect2<double>(19, 0));
    OutlineBands bands;
    bands.Build(star);
    ASSERT_FALSE(bands.Empty());
    std::vector<Vect2<double>> asked;
    for (int x = -22; x <= 22; ++x)
        for (int y = -22; y <= 22; ++y) asked.push_back(Vect2<double>(x, y));
    // Corner heights are where edges begin and end, so a crossing counted twice or missed would
    // show there. The offset of 0.125 is half the quarter grid, which puts the neighbours strictly
    // between possible corner positions.
    for (const Vect2<double>& v : star) {
        asked.push_back(v);
        asked.push_back(Vect2<double>(v[0] - 0.125, v[1]));
        asked.push_back(Vect2<double>(v[0] + 0.125, v[1]));
    }
    size_t inside = 0, differ = 0;
    for (const Vect2<double>& q : asked) {
        // The crossing test over all edges is the reference; the bands must give the same answer
        // even for points on the outline.
        const bool expected = pnpoly(star, q, 1.0);
        inside += expected;
        differ += bands.Inside(q[0], q[1]) != expected;
    }
    EXPECT_EQ(differ, 0u);
    // Guards against a comparison in which nearly all points are outside and agreement means
    // little.
    EXPECT_GT(inside, 500u);
}
