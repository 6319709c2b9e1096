// Point sets of the lens, the torus and the Cassini oval.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/Targets/Cassini.h"
#include "tests/util/PointSet.h"

namespace {

using pointset::Box;
using pointset::Point;
using pointset::Points;

typedef pointset::SetCase<pointset::Predicate> SetCase;

class LensTorusCassiniPoints : public ::testing::TestWithParam<SetCase> {};

TEST_P(LensTorusCassiniPoints, WholeSetOverTheBox)
{
    const SetCase& c = GetParam();
    EXPECT_TRUE(pointset::SameAsExpected(c)) << c.what << ": " << c.text;
}

int Rho2(int x, int y) { return x * x + y * y; }

// Ring torus of tube radius c about the z axis, in exact integer arithmetic:
// (rho - a)^2 + z^2 < c^2, with a and c chosen so that no lattice point lies
// on the surface.
bool InRing(int rho2, int z, int a, double c)
{
    const double u = rho2 + a * a + z * z - c * c; // < 2 a rho
    return u < 0 || u * u < 4.0 * a * a * rho2;
}

const std::vector<SetCase> setCases = {
    {"flat faces: the cylinder", "Lens(z,10,0,0,5)", Box(-12, 12),
     [](int x, int y, int z) { return Rho2(x, y) <= 100 && z >= 0 && z <= 5; }},
    // c1 = 16, delta = 4, c2 = -16, h2 = 4 + 4 - 16 = -8.
    {"biconvex: lower vertex at -4, rims at 0 and 8, upper vertex at 12", "Lens(z,12,20,-20,4)", Box(-14, 14),
     [](int x, int y, int z) {
         return Rho2(x, y) <= 144 && Rho2(x, y) + (z - 16) * (z - 16) <= 400 && Rho2(x, y) + (z + 8) * (z + 8) <= 400;
     }},
    {"concave lower face (centre below), flat top", "Lens(z,12,-20,0,6)", Box(-14, 14),
     [](int x, int y, int z) { return Rho2(x, y) <= 144 && Rho2(x, y) + (z + 16) * (z + 16) >= 400 && z <= 6; }},
    {"concave upper face (centre above) on a flat bottom", "Lens(z,12,0,20,6)", Box(-14, 30),
     [](int x, int y, int z) { return Rho2(x, y) <= 144 && z >= 0 && Rho2(x, y) + (z - 22) * (z - 22) >= 400; }},
    // c1 = -16 and delta = -(R1 - 16) = 36, so h2 = 6 + 36 - 16 = 26.
    {"negative first radius raises the upper face by c1 - R1", "Lens(z,12,-20,-20,6)", Box(-14, 48),
     [](int x, int y, int z) {
         return Rho2(x, y) <= 144 && Rho2(x, y) + (z + 16) * (z + 16) >= 400 && Rho2(x, y) + (z - 26) * (z - 26) <= 400;
     }},
    {"a first radius below Radius sets no lower bound at all", "Lens(z,10,5,0,5)", Box(-12, 12),
     [](int x, int y, int z) { return Rho2(x, y) <= 100 && z <= 5; }},
    {"a last radius below Radius sets no upper bound", "Lens(z,10,0,-5,5)", Box(-12, 12),
     [](int x, int y, int z) { return Rho2(x, y) <= 100 && z >= 0; }},
    {"orientation x: the lens axis along lattice x", "Lens(x,10,0,0,5)", Box(-12, 12),
     [](int x, int y, int z) { return Rho2(y, z) <= 100 && x >= 0 && x <= 5; }},
    {"reflected: below the plane z = 0", "Lens(-z,10,0,0,5)", Box(-12, 12),
     [](int x, int y, int z) { return Rho2(x, y) <= 100 && z <= 0 && z >= -5; }},
    {"shifted in the lattice frame", "Lens(z,6,0,0,3)&ShiftB(2,-1,4)", Box(-10, 10),
     [](int x, int y, int z) { return Rho2(x - 2, y + 1) <= 36 && z >= 4 && z <= 7; }},

    {"ring torus", "Torus(z,12,12,4.5,4.5)", Box(Point{{-18, -18, -6}}, Point{{18, 18, 6}}),
     [](int x, int y, int z) { return InRing(Rho2(x, y), z, 12, 4.5); }},
    {"ring torus about lattice x", "Torus(x,12,12,4.5,4.5)", Box(Point{{-6, -18, -18}}, Point{{6, 18, 18}}),
     [](int x, int y, int z) { return InRing(Rho2(y, z), x, 12, 4.5); }},
    {"a tube wider than the ring fills the centre", "Torus(z,3,3,5.5,5.5)", Box(-10, 10),
     [](int x, int y, int z) { return InRing(Rho2(x, y), z, 3, 5.5); }},
};

INSTANTIATE_TEST_SUITE_P(Sets, LensTorusCassiniPoints, ::testing::ValuesIn(setCases));

struct PointCase {
    const char* text;
    Point p;
    bool inside;
    const char* why;
};

TEST(LensTorusCassini, NamedPoints)
{
    const std::vector<PointCase> cases = {
        // Convex lower face: c1 = sqrt(300), delta = 20 - c1, about 2.68.
        {"Lens(z,10,20,0,5)", {{0, 0, -2}}, true, "above the lower vertex"},
        {"Lens(z,10,20,0,5)", {{0, 0, -3}}, false, "below the lower vertex"},
        {"Lens(z,10,20,0,5)", {{0, 0, 5}}, true, "flat top included"},
        {"Lens(z,10,20,0,5)", {{0, 0, 6}}, false, "above the flat top"},
        {"Lens(z,10,20,0,5)", {{10, 0, 0}}, false, "rim: 100 + c1^2 is 400.00000000000006 in doubles"},
        {"Lens(z,10,20,0,5)", {{10, 0, -1}}, false, "below the rim"},
        {"Lens(z,10,20,0,5)", {{0, 10, 1}}, true, "just above the rim"},
        {"Lens(z,10,20,0,5)", {{8, 6, 1}}, true, "on the cylinder"},
        {"Lens(z,10,20,0,5)", {{8, 7, 1}}, false, "outside the cylinder"},

        {"Torus(z,20,20,5,5)", {{20, 0, 0}}, true, "on the centre line"},
        {"Torus(z,20,20,5,5)", {{24, 0, 0}}, true, "inside the tube"},
        {"Torus(z,20,20,5,5)", {{25, 0, 0}}, false, "on the tube: strict"},
        {"Torus(z,20,20,5,5)", {{15, 0, 0}}, false, "on the tube's inner side: strict"},
        {"Torus(z,20,20,5,5)", {{0, 20, 4}}, true, "above the centre line"},
        {"Torus(z,20,20,5,5)", {{0, -20, -4}}, true, "below the centre line"},
        {"Torus(z,20,20,5,5)", {{0, 0, 0}}, false, "the hole"},
        // Elliptic centre line: the centre-line point is taken at the point's
        // own azimuth.
        {"Torus(z,20,12,4,4)", {{23, 0, 0}}, true, "3 beyond the major vertex"},
        {"Torus(z,20,12,4,4)", {{24, 0, 0}}, false, "4 beyond the major vertex"},
        {"Torus(z,20,12,4,4)", {{0, 15, 0}}, true, "3 beyond the minor vertex"},
        {"Torus(z,20,12,4,4)", {{0, 16, 0}}, false, "4 beyond the minor vertex"},
        {"Torus(z,20,12,4,4)", {{0, 8, 0}}, false, "4 inside the minor vertex"},
        // Elliptic cross-section: its radius is taken at the elevation seen
        // from the figure's origin, which stays small near the centre line.
        {"Torus(z,20,20,6,3)", {{20, 0, 5}}, true, "elevation 0.245: reach 5.87 > 5"},
        {"Torus(z,20,20,6,3)", {{20, 0, 6}}, false, "elevation 0.291: reach 5.81 < 6"},
        {"Torus(z,20,20,6,3)", {{25, 0, 0}}, true, "in the plane the reach is 6"},
        {"Torus(z,20,20,6,3)", {{26, 0, 0}}, false, "in the plane the reach is 6, strict"},

        // a = 10, e = 1.2: at elevation 0, D = 82944, f = 144, rmax = 16 and
        // d a^2 - f = -44 (no inner bound).
        {"Cassini(z,10,1.2)", {{0, 0, 0}}, true, "the centre of a body with e > 1"},
        {"Cassini(z,10,1.2)", {{15, 0, 0}}, true, "r = 15 <= 16"},
        {"Cassini(z,10,1.2)", {{16, 0, 0}}, true, "r = 16 = rmax"},
        {"Cassini(z,10,1.2)", {{17, 0, 0}}, false, "r = 17 > 16"},
        {"Cassini(z,10,1.2)", {{0, -16, 0}}, true, "turned about z"},
        {"Cassini(z,10,1.2)", {{11, 11, 0}}, true, "r = 15 (15.56 truncated)"},
        // On the z axis d = -1: d a^2 + f = -100 + 144, rmax = 7.
        {"Cassini(z,10,1.2)", {{0, 0, 7}}, true, "top of the waist"},
        {"Cassini(z,10,1.2)", {{0, 0, -8}}, false, "beyond the waist"},
        // a = 10, e = 0.8: in the plane z = 0, rmin = 6 and rmax = 13.
        {"Cassini(z,10,0.8)", {{0, 0, 0}}, false, "a ring: the centre is empty"},
        {"Cassini(z,10,0.8)", {{5, 0, 0}}, false, "inside the inner bound"},
        {"Cassini(z,10,0.8)", {{6, 0, 0}}, true, "r = rmin"},
        {"Cassini(z,10,0.8)", {{13, 0, 0}}, true, "r = rmax"},
        {"Cassini(z,10,0.8)", {{14, 0, 0}}, false, "beyond the outer bound"},
        {"Cassini(z,10,0.8)", {{0, 0, 5}}, false, "the z axis: d a^2 + f < 0"},
        {"Cassini(z,10,0.8)", {{8, 0, 6}}, false, "elevation 37 degrees: d^2 + e^4 - 1 < 0"},
        // e = 1, the lemniscate: in the plane f = 100, rmax = 14; at 45
        // degrees both radii round to 0.
        {"Cassini(z,10,1)", {{10, 0, 0}}, true, "in the plane, r <= 14"},
        {"Cassini(z,10,1)", {{14, 0, 0}}, true, "in the plane, r = 14"},
        {"Cassini(z,10,1)", {{15, 0, 0}}, false, "in the plane, r > 14"},
        {"Cassini(z,10,1)", {{1, 0, 1}}, false, "45 degrees"},
        // e = 0: D = 0 exactly in the plane z = 0 (inside up to nint(a)) and on
        // the z axis, where d a^2 is negative.
        {"Cassini(z,10,0)", {{10, 0, 0}}, true, "f = 0: r <= nint(sqrt(d a^2)) = 10"},
        {"Cassini(z,10,0)", {{6, -8, 0}}, true, "f = 0: r = 10"},
        {"Cassini(z,10,0)", {{11, 0, 0}}, false, "f = 0: r > 10"},
        {"Cassini(z,10,0)", {{0, 0, 3}}, false, "f = 0 and d a^2 < 0: nothing at this elevation"},
        {"Cassini(z,10,0)", {{10, 0, 1}}, false, "off the plane D < 0"},
        {"Cassini(x,10,0.8)", {{6, 0, 0}}, false, "orientation x: lattice x is the ring's axis"},
        {"Cassini(x,10,0.8)", {{0, 6, 0}}, true, "orientation x: the ring lies in the lattice y-z plane"},
        {"Cassini(x,10,0.8)", {{0, 0, -13}}, true, "orientation x: the ring lies in the lattice y-z plane"},
    };
    for (const PointCase& c : cases) {
        auto f = pointset::Make(c.text, Vect3<double>(-30, -30, -30), Vect3<double>(30, 30, 30));
        ASSERT_TRUE(f);
        EXPECT_EQ(pointset::Holds(*f, c.p), c.inside) << c.text << " at " << pointset::ToString(c.p) << ": " << c.why;
    }
}

// The oval is turned about its own z axis and symmetric about z = 0.
TEST(LensTorusCassini, CassiniSolidsAreSymmetric)
{
    for (const char* text : {"Cassini(z,10,1.2)", "Cassini(z,10,0.8)", "Cassini(z,7.5,1)"}) {
        const Points pts = pointset::Accepted(text, -20, 20);
        EXPECT_FALSE(pts.empty()) << text;
        Points turned, mirrored;
        for (const Point& p : pts) {
            turned.insert(Point{{-p[1], p[0], p[2]}});
            mirrored.insert(Point{{p[0], p[1], -p[2]}});
        }
        EXPECT_TRUE(pointset::Same(turned, pts)) << text;
        EXPECT_TRUE(pointset::Same(mirrored, pts)) << text;
    }
}

TEST(LensTorusCassini, CassiniRingLeavesTheZAxisEmpty)
{
    const Points pts = pointset::Accepted("Cassini(z,10,0.8)", -20, 20);
    for (int z = -20; z <= 20; ++z) EXPECT_EQ(pts.count(Point{{0, 0, z}}), 0u) << z;
}

// A Cassini figure takes a^2 and e^4 once its parameters are read and keeps
// them.
class CassiniProbe : public Cassini {
public:
    std::vector<double>& Param() { return param; }
    double A2() const { return a2; }
    double E4() const { return e4; }
};

TEST(LensTorusCassini, CassiniKeepsItsSquaresFromItsParameters)
{
    CassiniProbe c;
    c.Init();
    ASSERT_NE(c.FromString("z,10,1.2)"), nullptr);
    c.PostInit(Vect3<double>(-30, -30, -30), Vect3<double>(30, 30, 30));
    EXPECT_TRUE(c.IsPointInside(Vect3<double>(15, 0, 0)));
    EXPECT_EQ(c.A2(), 100.0);
    EXPECT_DOUBLE_EQ(c.E4(), 1.2 * 1.2 * 1.2 * 1.2);

    c.Param()[Cassini::Radius] = 5.0;
    EXPECT_TRUE(c.IsPointInside(Vect3<double>(15, 0, 0))) << "still the oval of a = 10";
    EXPECT_EQ(c.A2(), 100.0);
    EXPECT_FALSE(
        pointset::Holds(*pointset::Make("Cassini(z,5,1.2)", Vect3<double>(-30, -30, -30), Vect3<double>(30, 30, 30)),
                        Point{{15, 0, 0}}));
}

// Points far from the origin are measured without 16-bit overflow: a large
// oval is as full as a small one scaled up.
TEST(LensTorusCassini, CassiniFarFromTheOrigin)
{
    auto f = pointset::Make("Cassini(z,200,1.2)", Vect3<double>(-400, -400, -400), Vect3<double>(400, 400, 400));
    ASSERT_TRUE(f);
    // In the plane z = 0: f = 1.44 a^2, rmax = nint(a sqrt(2.44)) = 312.
    EXPECT_TRUE(pointset::Holds(*f, Point{{312, 0, 0}}));
    EXPECT_FALSE(pointset::Holds(*f, Point{{313, 0, 0}})) << "r^2 = 97969 does not fit 16 bits";
    EXPECT_FALSE(pointset::Holds(*f, Point{{300, 100, 0}})) << "r = 316";
    EXPECT_TRUE(pointset::Holds(*f, Point{{220, 220, 0}})) << "r = 311";
    EXPECT_TRUE(pointset::Holds(*f, Point{{0, 0, 0}}));
}

} // namespace
