// Point sets of the curve figures: the line, the circle and the arc, the
// Bezier curve, the spring and the torus knot.
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Definitions.h"
#include "shapegen/Targets/Bezier.h"
#include "shapegen/Targets/Circle.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Box;
using pointset::Point;
using pointset::Points;

// The construction limits of the absolute figures: -20 ... 20 on every axis.
const double lo = -20, hi = 20;
const Vect3<double> minn(lo, lo, lo);
const Vect3<double> maxx(hi, hi, hi);
// Balls may reach one unit past the limits.
const Box around(-22, 22);

std::unique_ptr<Figure> Built(const std::string& text) { return pointset::Make(text, minn, maxx); }

Points Painted(const std::string& text)
{
    std::unique_ptr<Figure> f = Built(text);
    return f ? pointset::Accepted(*f, around) : Points();
}

bool StrictlyInside(const Vect3<double>& c)
{
    for (size_t i = 0; i < 3; ++i)
        if (!(c[i] > lo && c[i] < hi)) return false;
    return true;
}

// The lattice points within radius of the given centres that lie strictly
// inside the limits.
Points Balls(const std::vector<Vect3<double>>& centres, double radius)
{
    Points pts;
    for (const Vect3<double>& c : centres) {
        if (!StrictlyInside(c)) continue;
        for (int x = static_cast<int>(c[0] - radius - 1); x <= c[0] + radius + 1; ++x)
            for (int y = static_cast<int>(c[1] - radius - 1); y <= c[1] + radius + 1; ++y)
                for (int z = static_cast<int>(c[2] - radius - 1); z <= c[2] + radius + 1; ++z) {
                    const double dx = x - c[0], dy = y - c[1], dz = z - c[2];
                    if (dx * dx + dy * dy + dz * dz <= radius * radius) pts.insert(Point{{x, y, z}});
                }
    }
    return pts;
}

// The centres of a polyline as the line figure samples them, every one of
// them: n = trunc(|d| + 1) steps per segment.
std::vector<Vect3<double>> LineCentres(const std::vector<Vect3<double>>& points)
{
    std::vector<Vect3<double>> centres;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const Vect3<double> d = points[k + 1] - points[k];
        const double n = std::trunc(d.Mod() + 1);
        for (double j = 0; j <= n; j += 1) centres.push_back(points[k] + d * j / n);
    }
    return centres;
}

double Distance(const Point& p, double x, double y, double z)
{
    return std::sqrt((p[0] - x) * (p[0] - x) + (p[1] - y) * (p[1] - y) + (p[2] - z) * (p[2] - z));
}

double Rho(const Point& p) { return std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1]); }

// Distance from p to the arc of the circle of radius 10 about the origin in
// the plane z = 0 that runs from the azimuth 0 by sweep (radians, counter-
// clockwise).
double DistanceToArc(const Point& p, double sweep)
{
    double phi = std::atan2(p[1], p[0]);
    if (phi < 0) phi += TwoPi;
    if (phi <= sweep) return std::sqrt((Rho(p) - 10) * (Rho(p) - 10) + double(p[2]) * p[2]);
    return std::fmin(Distance(p, 10, 0, 0), Distance(p, 10 * std::cos(sweep), 10 * std::sin(sweep), 0));
}

// -- Line ---------------------------------------------------------------

TEST(Line, TwelveCentresOnTheSegment)
{
    const Points got = Painted("Line(2,0,0,0,10,0,0)");
    std::vector<Vect3<double>> centres;
    for (int j = 0; j <= 11; ++j) centres.push_back(Vect3<double>(10.0 * j / 11, 0, 0));
    EXPECT_TRUE(pointset::Same(got, Balls(centres, 1)));
    for (int x = -1; x <= 11; ++x) EXPECT_TRUE(got.count(Point{{x, 0, 0}})) << x;
    EXPECT_FALSE(got.count(Point{{-2, 0, 0}}));
    EXPECT_FALSE(got.count(Point{{12, 0, 0}}));
}

struct LineCase {
    const char* what;
    std::string text;
    double radius;
    std::vector<Vect3<double>> points;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.text; }

class LinePoints : public ::testing::TestWithParam<LineCase> {};

// Every centre of every segment, inside the limits or not, against the
// figure, which passes over the centres far from the limits.
TEST_P(LinePoints, EveryCentreInsideTheLimitsCarriesABall)
{
    const LineCase& c = GetParam();
    const Points got = Painted(c.text);
    EXPECT_FALSE(got.empty()) << c.text;
    EXPECT_TRUE(pointset::Same(got, Balls(LineCentres(c.points), c.radius))) << c.what << ": " << c.text;
}

const std::vector<LineCase> lineCases = {
    {"a segment leaving the limits: centres on or past x = 20 carry no ball",
     "Line(2,0,0,0,30,0,0)",
     1,
     {{0, 0, 0}, {30, 0, 0}}},
    {"a long segment crossing the limits", "Line(3,-1000,0,0,1000,5,0)", 1.5, {{-1000, 0, 0}, {1000, 5, 0}}},
    {"an oblique segment from far outside",
     "Line(2,-500,-300,-100,400,200,100)",
     1,
     {{-500, -300, -100}, {400, 200, 100}}},
    {"a polyline of three points", "Line(2,-15,-15,0,0,10,5,15,-5,-5)", 1, {{-15, -15, 0}, {0, 10, 5}, {15, -5, -5}}},
    {"a segment of no length, then one", "Line(4,3,3,3,3,3,3,8,3,3)", 2, {{3, 3, 3}, {3, 3, 3}, {8, 3, 3}}},
    {"a segment that never enters the limits, then one that does",
     "Line(2,-100,50,0,100,50,0,0,0,0)",
     1,
     {{-100, 50, 0}, {100, 50, 0}, {0, 0, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, LinePoints, ::testing::ValuesIn(lineCases));

// -- Degenerate curves ----------------------------------------------------

struct EmptyCase {
    const char* what;
    std::string text;
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.text; }

class PaintsNothing : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(PaintsNothing, EmptyAndQuiet)
{
    const EmptyCase& c = GetParam();
    testutil::CaptureStream err(2);
    std::unique_ptr<Figure> f = Built(c.text);
    ASSERT_TRUE(f) << c.text;
    EXPECT_TRUE(pointset::Accepted(*f, around).empty()) << c.what << ": " << c.text;
    EXPECT_EQ(err.Text(), "") << c.text;
}

const std::vector<EmptyCase> emptyCases = {
    {"a line without points", "Line(2)"},
    {"a line of one point: no segment", "Line(2,5,5,5)"},
    {"a segment to a point at infinity", "Line(2,0,0,0,1e400,0,0)"},
    {"a segment to a point that is not a number", "Line(2,0,0,0,nan,0,0)"},
    {"a Bezier curve without control points", "Bezier(2)"},
    {"a Bezier curve with a control point at infinity", "Bezier(2,0,0,0,5,5,5,-1e400,0,0)"},
    {"a circle through three collinear points", "Circle(1,0,0,0,5,5,5,10,10,10)"},
    {"a circle through two coincident points", "Circle(1,5,0,0,5,0,0,0,5,0)"},
    {"a circle on which A and C are opposite: both halves have half a turn", "Circle(1,10,0,0,0,10,0,-10,0,0)"},
    {"an arc of half a turn", "Arc(1,10,0,0,0,10,0,-10,0,0)"},
    {"an arc from A back to A", "Arc(1,10,0,0,0,10,0,10,0,0)"},
    {"a spring without winds", "Spring(z,20,10,10,0,2)"},
    {"a spring of negative winds", "Spring(z,20,10,10,-2,2)"},
    {"a spring of infinitely many winds", "Spring(z,20,10,10,1e400,2)"},
    {"a torus knot without strands", "TorusKnot(z,15,5,2,0,3)"},
    {"a torus knot of infinitely many strands", "TorusKnot(z,15,5,2,1e400,3)"},
};

INSTANTIATE_TEST_SUITE_P(Degenerate, PaintsNothing, ::testing::ValuesIn(emptyCases));

TEST(Circle, OppositePointsGiveTheCentreButHalfATurn)
{
    std::unique_ptr<Figure> f = Built("Circle(1,10,0,0,0,10,0,-10,0,0)");
    ASSERT_TRUE(f);
    const Circle& circle = static_cast<const Circle&>(*f);
    EXPECT_NEAR(circle.GetCenter().Mod(), 0, 1e-12);
    EXPECT_NEAR(circle.GetRadius(), 10, 1e-12);
    EXPECT_NEAR(circle.GetAngle(), Pi, 1e-12);
}

// Curves far longer than the limits are swept only where they can reach
// them: each of these would take more than 10^10 samples end to end.
TEST(Curves, HugeCurvesAreSweptWhereTheyMeetTheLimits)
{
    const std::vector<std::string> axisTubes = {"Line(2,-1e12,0,0,1e12,0,0)", "Bezier(1,-1e12,0,0,1e12,0,0)"};
    for (const std::string& text : axisTubes) {
        const Points got = Painted(text);
        for (int x = -19; x <= 19; ++x) EXPECT_TRUE(got.count(Point{{x, 0, 0}})) << text << " at " << x;
        for (const Point& p : got) EXPECT_LE(Distance(p, p[0], 0, 0), 1.0) << text << pointset::ToString(p);
    }
    // Radius 5e9: the short arc through B is the line y = 1 to within 1e-7
    // here; the long way round runs 3e10 lattice units outside the limits.
    const Points got = Painted("Circle(1,-1e5,0,0,0,1,0,1e5,0,0)");
    for (int x = -19; x <= 19; ++x) EXPECT_TRUE(got.count(Point{{x, 1, 0}})) << x;
    for (const Point& p : got) EXPECT_LE(Distance(p, p[0], 1, 0), 1.0 + 1e-6) << pointset::ToString(p);
}

// -- Circle and arc ---------------------------------------------------------

struct ArcCase {
    const char* what;
    std::string text;
    double sweep; // of the painted arc from azimuth 0, counter-clockwise
};

void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.text; }

class CirclePoints : public ::testing::TestWithParam<ArcCase> {};

// Samples at most one unit apart carry balls of radius 1: every point within
// 0.5 of the arc is painted, none farther than 1 from it.
TEST_P(CirclePoints, TubeAlongTheArc)
{
    const ArcCase& c = GetParam();
    const Points got = Painted(c.text);
    for (const Point& p : got) EXPECT_LE(DistanceToArc(p, c.sweep), 1.0 + 1e-9) << c.what << pointset::ToString(p);
    const Points near = pointset::Where(around, [&](int x, int y, int z) {
        return DistanceToArc(Point{{x, y, z}}, c.sweep) <= 0.5;
    });
    for (const Point& p : near) EXPECT_TRUE(got.count(p)) << c.what << pointset::ToString(p);
}

const std::vector<ArcCase> arcCases = {
    {"the full circle: a quarter from A to C and three quarters back through B", "Circle(1,10,0,0,0,10,0,0,-10,0)",
     TwoPi},
    {"the same circle with B on the short side", "Circle(1,10,0,0,0,-10,0,0,10,0)", TwoPi},
    {"the quarter arc from A to C, not through B", "Arc(1,10,0,0,0,-10,0,0,10,0)", Pi / 2},
    {"the short arc through B", "Arc(1,10,0,0,7.0710678118654755,7.0710678118654755,0,0,10,0)", Pi / 2},
    {"an arc of 120 degrees", "Arc(1,10,0,0,0,10,0,-5,8.660254037844387,0)", TwoPi / 3},
};

INSTANTIATE_TEST_SUITE_P(Circles, CirclePoints, ::testing::ValuesIn(arcCases));

TEST(Arc, QuarterThroughTheFirstQuadrant)
{
    const Points got = Painted("Arc(1,10,0,0,0,-10,0,0,10,0)");
    EXPECT_TRUE(got.count(Point{{7, 7, 0}}));
    EXPECT_FALSE(got.count(Point{{0, -10, 0}}));
    EXPECT_FALSE(got.count(Point{{-10, 0, 0}}));
    EXPECT_FALSE(got.count(Point{{-7, -7, 0}}));
}

TEST(Circle, OnlyCentresStrictlyInsideTheLimits)
{
    // Radius 25 about the origin: only the parts of the circle within the
    // limits' square carry balls.
    const Points got = Painted("Circle(1,25,0,0,0,25,0,0,-25,0)");
    EXPECT_TRUE(got.count(Point{{18, 18, 0}}));
    EXPECT_TRUE(got.count(Point{{-18, -18, 0}}));
    EXPECT_FALSE(got.count(Point{{24, 7, 0}}));
    EXPECT_FALSE(got.count(Point{{-7, 24, 0}}));
    for (const Point& p : got) {
        EXPECT_LE(std::abs(p[0]), 21) << pointset::ToString(p);
        EXPECT_LE(std::abs(p[1]), 21) << pointset::ToString(p);
    }
}

// -- Bezier -----------------------------------------------------------------

TEST(Bezier, TwoControlPointsMakeAStraightTube)
{
    const Points got = Painted("Bezier(1,0,0,0,10,0,0)");
    for (int x = -1; x <= 10; ++x) EXPECT_TRUE(got.count(Point{{x, 0, 0}})) << x;
    EXPECT_FALSE(got.count(Point{{-2, 0, 0}}));
    EXPECT_FALSE(got.count(Point{{11, 0, 0}}));
    for (const Point& p : got) EXPECT_LE(Distance(p, std::fmin(std::fmax(p[0], 0), 10), 0, 0), 1.0);
}

TEST(Bezier, CoefficientsLengthAndEnds)
{
    std::unique_ptr<Figure> f = Built("Bezier(1,0,0,0,3,4,0,9,4,0,12,0,0)");
    ASSERT_TRUE(f);
    Bezier& bezier = static_cast<Bezier&>(*f);
    EXPECT_EQ(bezier.GetBinoms(), (std::vector<double>{1, 3, 3, 1}));
    EXPECT_DOUBLE_EQ(bezier.GetLength(), Pi * 16);
    EXPECT_DOUBLE_EQ(bezier.GetStep(), 1 / (Pi * 16));
    EXPECT_EQ(bezier.PointAt(0), Vect3<double>(0, 0, 0));
    EXPECT_EQ(bezier.PointAt(1), Vect3<double>(12, 0, 0));
    const Vect3<double> mid = bezier.PointAt(0.5);
    EXPECT_DOUBLE_EQ(mid[0], (3 * 3 + 3 * 9 + 12) / 8.0);
    EXPECT_DOUBLE_EQ(mid[1], (3 * 4 + 3 * 4) / 8.0);
    // The last control point at t = 1 for any number of them, and the
    // coefficients of a long curve exact.
    std::string text = "Bezier(1";
    for (int k = 0; k < 41; ++k) text += "," + std::to_string(k) + "," + std::to_string(k % 3) + ",0";
    std::unique_ptr<Figure> g = Built(text + ")");
    ASSERT_TRUE(g);
    Bezier& long40 = static_cast<Bezier&>(*g);
    EXPECT_EQ(long40.PointAt(1), Vect3<double>(40, 1, 0));
    EXPECT_EQ(long40.GetBinoms()[20], 137846528820.0);
}

// Near its first control point this curve moves 1e-10 lattice units per
// sample (its third control point lies 2e11 away): millions of samples fall
// within the limits, nearly on top of one another.
TEST(Bezier, ACrawlingCurveCostsItsLengthNotItsSamples)
{
    const Points got = Painted("Bezier(3,0,0,0,1,50,10,10,-560,-214748364940)");
    const Points start = Balls({{0, 0, 0}}, 3);
    for (const Point& p : start) EXPECT_TRUE(got.count(p)) << pointset::ToString(p);
    // The curve within the limits, sampled finer than the merging distance.
    std::vector<Vect3<double>> curve;
    const Vect3<double> P0(0, 0, 0), P1(1, 50, 10), P2(10, -560, -214748364940.0);
    for (double t = 0; t <= 2e-5; t += 1e-9)
        curve.push_back(P0 * ((1 - t) * (1 - t)) + P1 * (2 * t * (1 - t)) + P2 * (t * t));
    for (const Point& p : got) {
        double nearest = 1e300;
        for (const Vect3<double>& c : curve) nearest = std::fmin(nearest, Distance(p, c[0], c[1], c[2]));
        EXPECT_LE(nearest, 3.01) << pointset::ToString(p);
    }
    EXPECT_GT(got.size(), start.size());
}

// Coefficients beyond the range of a double leave no curve to paint; the
// sweep must end at once rather than step through its samples.
TEST(Bezier, TooManyControlPointsPaintNothing)
{
    std::string text = "Bezier(1";
    for (int k = 0; k < 1100; ++k) text += "," + std::to_string(k % 7) + "," + std::to_string(k % 5) + ",0";
    EXPECT_TRUE(Painted(text + ")").empty());
}

TEST(Bezier, OnePointIsOneBall)
{
    EXPECT_TRUE(pointset::Same(Painted("Bezier(1,2,3,4)"), Balls({{2, 3, 4}}, 1)));
    EXPECT_TRUE(pointset::Same(Painted("Bezier(1,2,3,4,2,3,4)"), Balls({{2, 3, 4}}, 1)));
}

// -- Spring and torus knot ----------------------------------------------------

// The spring as a loop over every turn.
bool SpringByTurns(int xi, int yi, int zi, double H, double A, double B, double N, double w)
{
    const double x = xi, y = yi, z = zi;
    if (z >= H || z < 0) return false;
    const double h = H / N, phi = std::atan2(y / B, x / A);
    for (double i = 0; i <= N; i += 1) {
        const double cx = A * std::cos(phi), cy = B * std::sin(phi), cz = h * phi / TwoPi + h * i;
        const double rho = std::sqrt(cx * cx + cy * cy);
        const double r = std::sqrt(std::pow((A - w) * std::cos(phi), 2) + std::pow((B - w) * std::sin(phi), 2));
        if (std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y) + (cz - z) * (cz - z)) <= rho - r) return true;
    }
    return false;
}

// The torus knot as a loop over every strand.
bool KnotByStrands(int xi, int yi, int zi, double R, double r, double t, double p, double q)
{
    const double x = xi, y = yi, z = zi, phi = std::atan2(y, x);
    for (double i = 0; i < p; i += 1) {
        const double psi = (q * phi + TwoPi * i) / p, rho = R + r * std::cos(psi);
        const double dx = rho * std::cos(phi) - x, dy = rho * std::sin(phi) - y, dz = r * std::sin(psi) - z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < t) return true;
    }
    return false;
}

struct WoundCase {
    const char* what;
    const char* figure;
    std::vector<double> v;
    Box box;
};

void PrintTo(const WoundCase& c, std::ostream* os) { *os << c.figure; }

std::string Text(const WoundCase& c)
{
    std::string text = std::string(c.figure) + "(z";
    for (double v : c.v) {
        std::ostringstream os;
        os << v;
        text += "," + os.str();
    }
    return text + ")";
}

class WoundPoints : public ::testing::TestWithParam<WoundCase> {};

// The figure asks only the turns or strands next to the point; the loops
// over all of them must agree on every point.
TEST_P(WoundPoints, SameAsEveryTurnAsked)
{
    const WoundCase& c = GetParam();
    const std::vector<double>& v = c.v;
    const bool spring = std::string(c.figure) == "Spring";
    const Points expected = pointset::Where(c.box, [&](int x, int y, int z) {
        return spring ? SpringByTurns(x, y, z, v[0], v[1], v[2], v[3], v[4])
                      : KnotByStrands(x, y, z, v[0], v[1], v[2], v[3], v[4]);
    });
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(pointset::Same(pointset::Accepted(Text(c), c.box), expected)) << c.what << ": " << Text(c);
}

const Box springBox({{-15, -15, -2}}, {{15, 15, 22}});
const Box knotBox({{-28, -28, -9}}, {{28, 28, 9}});

const std::vector<WoundCase> woundCases = {
    {"round wire, two turns of pitch 10", "Spring", {20, 10, 10, 2, 2}, springBox},
    {"elliptic coil, three turns", "Spring", {20, 12, 8, 3, 2}, springBox},
    {"two and a half turns", "Spring", {15, 10, 10, 2.5, 2}, springBox},
    {"half a turn", "Spring", {20, 10, 10, 0.5, 3}, springBox},
    {"a tight coil of ten turns", "Spring", {20, 10, 10, 10, 1.5}, springBox},
    {"the (2, 3) knot", "TorusKnot", {20, 5, 2, 2, 3}, knotBox},
    {"the (3, 2) knot", "TorusKnot", {20, 6, 2.5, 3, 2}, knotBox},
    {"the (7, 4) knot", "TorusKnot", {18, 6, 1.5, 7, 4}, knotBox},
    {"a fractional number of strands", "TorusKnot", {20, 5, 2, 2.5, 3}, knotBox},
    {"negative meridional winds", "TorusKnot", {20, 5, 2, 3, -2}, knotBox},
    {"a negative secondary radius", "TorusKnot", {20, -5, 2, 2, 3}, knotBox},
    {"no secondary radius: a ring", "TorusKnot", {20, 0, 2, 3, 1}, knotBox},
    {"a single strand", "TorusKnot", {20, 5, 2, 1, 3}, knotBox},
};

INSTANTIATE_TEST_SUITE_P(Wound, WoundPoints, ::testing::ValuesIn(woundCases));

TEST(Spring, TurnsOfPitchTen)
{
    const Points got = pointset::Accepted("Spring(z,20,10,10,2,2)", springBox);
    EXPECT_TRUE(got.count(Point{{10, 0, 0}}));   // turn 0
    EXPECT_FALSE(got.count(Point{{10, 0, 5}}));  // between the turns
    EXPECT_TRUE(got.count(Point{{10, 0, 10}}));  // turn 1
    EXPECT_FALSE(got.count(Point{{10, 0, 20}})); // z = Height
}

TEST(TorusKnot, StrandsAtAzimuthZero)
{
    const Points got = pointset::Accepted("TorusKnot(z,20,5,2,2,3)", knotBox);
    EXPECT_TRUE(got.count(Point{{25, 0, 0}}));
    EXPECT_TRUE(got.count(Point{{15, 0, 0}}));
    EXPECT_FALSE(got.count(Point{{20, 0, 0}}));
    EXPECT_FALSE(got.count(Point{{27, 0, 0}})); // at the tube radius: strict
}

// Dense windings ask a handful of turns or strands per point, not all.
TEST(Curves, DenseWindingsFinish)
{
    const Points spring = pointset::Accepted("Spring(z,20,10,10,1e12,2)", springBox);
    EXPECT_TRUE(spring.count(Point{{10, 0, 5}}));
    EXPECT_TRUE(spring.count(Point{{0, -11, 17}}));
    EXPECT_FALSE(spring.count(Point{{13, 0, 5}}));
    const Points knot = pointset::Accepted("TorusKnot(z,20,5,2,1e9,3)", knotBox);
    EXPECT_TRUE(knot.count(Point{{26, 0, 0}}));
    EXPECT_TRUE(knot.count(Point{{0, 20, 6}}));
    EXPECT_FALSE(knot.count(Point{{20, 0, 0}}));
    EXPECT_FALSE(knot.count(Point{{28, 0, 0}}));
}

// -- Texts that fail ------------------------------------------------------------

struct FailCase {
    const char* name;
    const char* text;
    std::string message;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name << "(" << c.text; }

class CurveTexts : public ::testing::TestWithParam<FailCase> {};

TEST_P(CurveTexts, FailWithTheMessage)
{
    const FailCase& c = GetParam();
    std::unique_ptr<Figure> f(Figure::Create(c.name));
    ASSERT_TRUE(f);
    testutil::CaptureStream err(2);
    EXPECT_EQ(f->FromString(c.text), nullptr);
    EXPECT_EQ(err.Text(), c.message);
}

const std::string syntax = "Figure::FromString. Syntax error. Cannot continue parsing.\n";
const std::string absolute = "FigureAbsolute::ProcessOperator. Syntax error. ShiftA, ShiftB, Rotate, Cut and Compose "
                             "cannot be applied to Absolute targets.\n";

const std::vector<FailCase> failCases = {
    {"Line", "2,0,0,0,1)", "Line::ProcessParam. Point coordinates must come in triples, 4 given.\n" + syntax},
    {"Line", "2,0,0,0,1,2)", "Line::ProcessParam. Point coordinates must come in triples, 5 given.\n" + syntax},
    {"Bezier", "1,0,0)", "Bezier::ProcessParam. Point coordinates must come in triples, 2 given.\n" + syntax},
    {"Circle", "1,0,0,0,1,0,0,0,1,0,5)",
     "Circle::ProcessParam. Point coordinates must come in triples, 10 given.\n" + syntax},
    {"Arc", "1,0,0,0,1,0,0,0,1,0,5)",
     "Arc::ProcessParam. Point coordinates must come in triples, 10 given.\n" + syntax},
    {"Line", "2,0,0,0,5,0,0)&ShiftB(1,0,0)", "ShiftB(1,0,0)\n" + absolute},
    {"Circle", "1,10,0,0,0,10,0,0,-10,0)&Rotate(z,10)", "Rotate(z,10)\n" + absolute},
};

INSTANTIATE_TEST_SUITE_P(Curves, CurveTexts, ::testing::ValuesIn(failCases));

} // namespace
