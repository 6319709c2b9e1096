// Bounds and row spans hold every point a figure accepts, so that the scan
// may skip what lies outside them; and the target's bounds follow the
// expression and its clones.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"
#include "shapegen/TargetLimits.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

const int reach = 30;

struct Row {
    const char* what;
    const char* text;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.text; }

const std::vector<Row> rows = {
    {"sphere", "Ellipsoid(z,10,10,10,0)"},
    {"shell, oriented along x, shifted", "Ellipsoid(x,12,7,5,2)&ShiftB(3,-4,5)"},
    {"rotated twice, shifted in its own frame", "Ellipsoid(z,14,6,4,0)&ShiftA(2,0,0)&Rotate(x,30)&Rotate(z,40)"},
    {"reflected cap", "Cap(-y,10,10,10,0,6)"},
    {"cut sphere", "Ellipsoid(z,10,10,10,0)&Cut(1,1,1,4,4,4)"},
    {"rotated brick", "Brick(z,20,10,6,0)&Rotate(x,30)&ShiftB(5,0,0)"},
    {"box with a wall", "Box(y,16,12,10,2)&Rotate(z,25)"},
    {"cube", "Cube(z,7)&Rotate(y,45)"},
    {"inclined prism", "Prism(z,6,10,8,8,1,{4,3})"},
    {"pyramid on x", "Pyramid(x,4,12,9,9,1)&Rotate(z,15)"},
    {"polygon prism", "PolygonPrism(z,6,-10,-8,12,-8,4,0,12,8,-10,8)&Rotate(x,60)"},
    {"cylinder", "Cylinder(x,20,8,6)&ShiftB(0,3,0)"},
    {"inclined cone", "Cone(z,12,8,6,{5,0})"},
    {"spring", "Spring(z,20,8,8,3,2)&Rotate(y,20)"},
    {"torus", "Torus(z,14,10,4,3)&Rotate(x,70)"},
    {"paraboloid with a wall", "Paraboloid(-z,16,8,6,2)&Rotate(y,30)"},
    {"Cassini body", "Cassini(z,10,1.2)"},
    {"Cassini ring", "Cassini(x,16,0.9)&Rotate(z,30)"},
    {"torus knot", "TorusKnot(z,14,5,2,2,3)&Rotate(x,20)"},
    {"octahedron", "Octahedron(z,20)&Rotate(x,30)"},
    {"dodecahedron", "Dodecahedron(z,10)"},
    {"icosahedron", "Icosahedron(y,20)&ShiftB(2,0,0)"},
    // Faces 0.1 outside the vertices: the own point 7 (lattice 7.95) is in.
    {"octahedron whose faces lie beyond its vertices", "Octahedron(z,9.758)&ShiftB(0.05,0,0)"},
    {"octahedron, rotated", "Octahedron(x,9.758)&Rotate(z,35)&ShiftB(0.5,-1,2)"},
    {"lens with flat faces, rotated", "Lens(z,10,0,0,5)&Rotate(x,30)"},
    {"biconvex lens on x, shifted", "Lens(x,12,20,-20,4)&ShiftB(2.5,0,-3)"},
    {"concave lower face closed by the upper sphere", "Lens(z,6,-10,-10,2)&Rotate(y,40)"},
    {"convex lower face, flat top, inclined", "Lens(-y,10,20,0,5)&Rotate(z,20)&Rotate(x,10)"},
    {"cut below an own axis", "Ellipsoid(z,10,10,10,0)&Cut(0,0,1,0,0,4)&Rotate(x,40)"},
    {"cut above an own axis, shifted", "Brick(y,16,12,10,0)&Cut(0,-2,0,0,-3,0)&ShiftB(0.5,0,0)"},
    {"tetrahedron, rotated", "Tetrahedron(z,10)&Rotate(x,50)"},
    {"starlike prism", "StarlikePrism(z,5,3,10,6,0.5)&Rotate(y,30)"},
    {"starlike pyramid", "StarlikePyramid(z,5,3,10,6,1)&Rotate(z,10)&ShiftB(0,0.5,0)"},
    {"parallelogram", "Parallelogram(z,3,10,5,4)&Rotate(x,45)"},
    {"inclined rectangle", "Rectangle(z,10,4,4,{3,4})&Rotate(y,20)"},
    {"trapezoid", "Trapezoid(z,2,4,10,6)&Rotate(z,30)"},
    {"polygon pyramid", "PolygonPyramid(z,8,-8,-8,8,-8,8,8,-8,8)&Rotate(x,20)"},
    {"open box", "OpenBox(x,10,10,10,2)&Rotate(y,15)"},
    {"cut on the far side of the origin", "Ellipsoid(z,10,10,10,0)&Cut(1,0,0,-5,0,0)&ShiftA(1.5,0,0)"},
    {"hollow ball, half-shifted", "Ball(x,9,2)&ShiftB(0.5,0.5,0)&Rotate(z,20)"},
    {"superellipsoid, rotated", "Superellipsoid(y,12,8,6,0.5,1.5)&Rotate(x,35)"},
    {"body of revolution, rotated", "Revolution(z,3,0,0,4,0,4.5,1,2,3,3,6,0,6)&Rotate(y,50)"},
    {"implicit ball, rotated and shifted", "Implicit(z,\"x^2+y^2+z^2-81\")&Rotate(x,30)&ShiftB(0.5,0,0)"},
    {"implicit rod with a wavy side", "Implicit(x,\"max(abs(z)-12, rho-5-sin(3*atan2(y,x)))\")&Rotate(z,25)"},
    {"implicit torus", "Implicit(z,\"(rho-10)^2+z^2-9\")"},
    {"cylinder on x, shifted by halves", "Cylinder(x,15,9,5.5)&ShiftB(0.5,-0.5,2)&ShiftA(0,0,-7.5)"},
    {"cylinder on -y, cut", "Cylinder(-y,12,8,8)&Cut(1,0,0,3,0,0)"},
    {"cone on z, shifted", "Cone(z,14,9,6)&ShiftB(0.25,0,-7)"},
    {"rotated cone", "Cone(x,14,9,6)&Rotate(y,35)"},
};

const std::string polyhedronFile = std::string(DDA_TEST_DATA) + "/polyhedron/corner1.txt";
const std::string polyhedronRotated = "Polyhedron(z," + polyhedronFile + ")&Rotate(x,35)&ShiftB(3,0,0.5)";
const std::string polyhedronOnY = "Polyhedron(-y," + polyhedronFile + ")&Rotate(z,-20)";

const std::vector<Row> fileRows = {
    {"polyhedron read from a file, rotated", polyhedronRotated.c_str()},
    {"polyhedron read from a file, reflected onto y", polyhedronOnY.c_str()},
};

class FigureBounds : public ::testing::TestWithParam<Row> {};

// Under both site rules: the centre rule's bounds and spans are exact, not
// widened by the truncation.
TEST_P(FigureBounds, HoldEveryAcceptedPoint)
{
    for (SiteRule rule : {SitesTruncated, SitesCentre}) {
        SCOPED_TRACE(SiteRuleName(rule));
        const Vect3<double> minn(-reach - 1, -reach - 1, -reach - 1), maxx(reach + 1, reach + 1, reach + 1);
        std::unique_ptr<Figure> f = pointset::Make(GetParam().text, minn, maxx, rule);
        ASSERT_TRUE(f);
        const LatticeBounds b = f->Bounds();
        ASSERT_TRUE(b.bounded);
        const pointset::Points pts = pointset::Accepted(*f, pointset::Box(-reach, reach));
        ASSERT_FALSE(pts.empty());
        for (const pointset::Point& p : pts) {
            ASSERT_TRUE(b.Contains(p[0], p[1], p[2])) << pointset::ToString(p);
            int z0 = -reach, z1 = reach;
            ASSERT_TRUE(f->RowSpan(p[0], p[1], z0, z1)) << pointset::ToString(p);
            ASSERT_TRUE(z0 <= p[2] && p[2] <= z1) << pointset::ToString(p) << " not in " << z0 << ".." << z1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Figures, FigureBounds, ::testing::ValuesIn(rows));
INSTANTIATE_TEST_SUITE_P(FigureFiles, FigureBounds, ::testing::ValuesIn(fileRows));

std::unique_ptr<Figure> Quietly(const std::string& text, double limit)
{
    testutil::CaptureStream err(2);
    return pointset::Make(text, Vect3<double>(-limit, -limit, -limit), Vect3<double>(limit, limit, limit));
}

// Bounds that only the parameters decide: the plane of a cut normal to an
// own axis is an exact face, a polyhedron's box is that of its corners, and
// what the figures cannot close stays unbounded.
TEST(FigureBounds, FromTheParametersAlone)
{
    const struct {
        const char* what;
        std::string text;
        Vect3<int> lo, hi;
    } exact[] = {
        {"cut below: z <= 4", "Ellipsoid(z,10,10,10,0)&Cut(0,0,1,0,0,4)", {-11, -11, -11}, {11, 11, 4}},
        {"cut above: z > -5", "Ellipsoid(z,10,10,10,0)&Cut(0,0,1,0,0,-5)", {-11, -11, -5}, {11, 11, 11}},
        {"corner of the file, widened by the truncation",
         "Polyhedron(z," + polyhedronFile + ")",
         {-1, -1, -1},
         {11, 11, 11}},
        {"flat lens", "Lens(z,10,0,0,5)", {-11, -11, -1}, {11, 11, 6}},
    };
    for (const auto& row : exact) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<Figure> f = Quietly(row.text, 64);
        ASSERT_TRUE(f);
        const LatticeBounds b = f->Bounds();
        ASSERT_TRUE(b.bounded);
        EXPECT_EQ(b.lo, row.lo);
        EXPECT_EQ(b.hi, row.hi);
    }
    for (const std::string text : {"Lens(z,12,-20,0,6)", "Lens(z,12,0,20,6)", "Lens(z,10,5,0,5)", "Formula(z,0,20.)"}) {
        std::unique_ptr<Figure> f = Quietly(text, 64);
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->Bounds().bounded) << text;
    }
}

// A polyhedron whose faces do not close a body (one face of the corner
// left out) claims no bound; the corner's tetrahedron does.
TEST(FigureBounds, PolyhedronOnlyWhenItsFacesCloseABody)
{
    testutil::TempDir dir;
    const std::string open = dir.File("open.txt");
    ASSERT_TRUE(testutil::WriteFile(open, "0 0 0\n10 0 0\n0 10 0\n0 0 10\n*\n1 2 3\n1 4 2\n1 3 4\n"));
    std::unique_ptr<Figure> f = Quietly("Polyhedron(z," + open + ")", 64);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->Bounds().bounded);
}

// Figures made of points (curves, files, aggregates, patches) report the
// same bounds whatever the construction limits, and those bounds hold every
// point they build within wide limits, also far beyond the narrow ones.
struct AbsoluteRow {
    const char* what;
    std::string text;
};
void PrintTo(const AbsoluteRow& r, std::ostream* os) { *os << r.text; }

class AbsoluteBounds : public ::testing::TestWithParam<AbsoluteRow> {};

TEST_P(AbsoluteBounds, DoNotDependOnTheLimits)
{
    const int wide = 44;
    std::unique_ptr<Figure> narrow = Quietly(GetParam().text, 6), large = Quietly(GetParam().text, wide + 1);
    ASSERT_TRUE(narrow && large);
    const LatticeBounds a = narrow->Bounds(), b = large->Bounds();
    ASSERT_TRUE(a.bounded);
    EXPECT_EQ(a.lo, b.lo);
    EXPECT_EQ(a.hi, b.hi);
    // The scan of the narrow limits covers only what was built within them.
    const LatticeBounds scanned = narrow->ScanBounds();
    ASSERT_TRUE(scanned.bounded);
    EXPECT_TRUE(scanned.IsEmpty() || (a.Contains(scanned.lo[0], scanned.lo[1], scanned.lo[2]) &&
                                      a.Contains(scanned.hi[0], scanned.hi[1], scanned.hi[2]) &&
                                      !(scanned.lo == a.lo && scanned.hi == a.hi)));
    const pointset::Points pts = pointset::Accepted(*large, pointset::Box(-wide, wide));
    ASSERT_FALSE(pts.empty());
    Vect3<int> lo(wide, wide, wide), hi(-wide, -wide, -wide);
    for (const pointset::Point& p : pts) {
        ASSERT_TRUE(b.Contains(p[0], p[1], p[2])) << pointset::ToString(p);
        lo.Min(Vect3<int>(p[0], p[1], p[2]));
        hi.Max(Vect3<int>(p[0], p[1], p[2]));
    }
    // Reaching past the narrow limits is what makes the check worth it.
    EXPECT_TRUE(lo[0] < -6 || lo[1] < -6 || lo[2] < -6 || hi[0] > 6 || hi[1] > 6 || hi[2] > 6);
}

const std::string filesDir = std::string(DDA_TEST_DATA) + "/files/";
const std::string envelopeDir = std::string(DDA_TEST_DATA) + "/envelope/";

INSTANTIATE_TEST_SUITE_P(
    Figures, AbsoluteBounds,
    ::testing::Values(AbsoluteRow{"polyline", "Line(3,-30,0,0,20,10,-5,30,30,30)"},
                      AbsoluteRow{"whole circle", "Circle(1,20,0,0,0,20,0,0,-20,5)"},
                      AbsoluteRow{"quarter arc", "Arc(2,20,0,0,0,-20,0,0,20,0)"},
                      AbsoluteRow{"Bezier curve", "Bezier(2,-30,0,0,20,35,0,35,-10,10,0,0,30)"},
                      AbsoluteRow{"aggregate scaled by 4", "Aggregate(4," + filesDir + "orientations.agg)"},
                      AbsoluteRow{"patch scaled to the limits", "Envelope(1," + envelopeDir + "cubic.txt)"}));

LatticeBounds TargetBounds(const std::string& text)
{
    ConstructTarget t(nullptr, Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64));
    testutil::CaptureStream err(2);
    EXPECT_TRUE(t.FromString(text)) << text;
    return t.Bounds();
}

TEST(TargetBounds, FollowTheExpressionAndTheClones)
{
    const LatticeBounds brick = TargetBounds("Brick(z,4,4,4,0);");
    ASSERT_TRUE(brick.bounded);
    EXPECT_EQ(brick.lo, Vect3<int>(-3, -3, -3));
    EXPECT_EQ(brick.hi, Vect3<int>(3, 3, 3));
    // Three copies along x, then two along -y of all four.
    const LatticeBounds cloned = TargetBounds("Brick(z,4,4,4,0)^Clone(3,10,0,0)^Clone(2,0,-5,0);");
    EXPECT_EQ(cloned.lo, Vect3<int>(-3, -13, -3));
    EXPECT_EQ(cloned.hi, Vect3<int>(33, 3, 3));
    // AND intersects, OR joins, NOT needs the limits.
    const LatticeBounds both = TargetBounds("Brick(z,4,4,4,0) AND Brick(z,4,4,4,0)&ShiftB(2,0,0);");
    EXPECT_EQ(both.lo, Vect3<int>(-1, -3, -3));
    EXPECT_EQ(both.hi, Vect3<int>(3, 3, 3));
    const LatticeBounds either = TargetBounds("Brick(z,4,4,4,0) OR Brick(z,4,4,4,0)&ShiftB(20,0,0);");
    EXPECT_EQ(either.lo, Vect3<int>(-3, -3, -3));
    EXPECT_EQ(either.hi, Vect3<int>(23, 3, 3));
    EXPECT_FALSE(TargetBounds("NOT Brick(z,4,4,4,0);").bounded);
    EXPECT_TRUE(TargetBounds("NOT Brick(z,4,4,4,0) AND Brick(z,8,8,8,0);").bounded);
    EXPECT_FALSE(TargetBounds("Formula(z,0,20.);").bounded);
}

} // namespace

namespace {

// A graphics model larger than the default limits gets automatic limits
// that hold all of it: its bounds are the box of the model's lattice, found
// from its vertices, whatever limits it is parsed within.
TEST(AbsoluteBounds, GraphicsModelBeyondTheDefaultLimits)
{
    testutil::TempDir dir;
    const std::string model = dir.File("cube.obj");
    // A cube of edge 160: 160 samples a side, 1.1 apart (indices -79 ... 80),
    // of which those of -72 ... 72 lie inside.
    ASSERT_TRUE(testutil::WriteFile(model, "v -80 -80 -80\nv 80 -80 -80\nv 80 80 -80\nv -80 80 -80\n"
                                           "v -80 -80 80\nv 80 -80 80\nv 80 80 80\nv -80 80 80\n"
                                           "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n"));
    const struct {
        std::string text;
        int lo, hi;  // of the samples
        size_t side; // of the points inside
    } cases[] = {{"Graphics(" + model + ");", -79, 80, 145}, {"Graphics(0.5," + model + ");", -39, 40, 73}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LatticeBounds small = TargetBounds(c.text);
        ASSERT_TRUE(small.bounded);
        EXPECT_EQ(small.lo, Vect3<int>(c.lo, c.lo, c.lo));
        EXPECT_EQ(small.hi, Vect3<int>(c.hi, c.hi, c.hi));
        TargetLimits limits;
        {
            testutil::CaptureStream quiet(2);
            ASSERT_EQ(AutomaticLimits(c.text, limits), BoundsBounded);
        }
        ConstructTarget t(nullptr, limits.minn, limits.maxx);
        testutil::CaptureStream quiet(2);
        ASSERT_TRUE(t.FromString(c.text) && t.Build());
        EXPECT_EQ(TouchedLimits(t), "");
        EXPECT_EQ(t.Dipoles().size(), c.side * c.side * c.side);
    }
}

// The automatic limits hold a curve, a sphere of an aggregate or a figure
// that reaches beyond the limits its string is parsed within to learn them,
// and a figure that ends near them is bounded all the same.
TEST(AbsoluteBounds, AutomaticLimitsBeyondTheProbe)
{
    const struct {
        std::string text;
        int xlo, xhi;
    } cases[] = {
        {"Line(2,-700,0,0,700,0,0);", -701, 701},
        {"Line(2,-599,0,0,599,0,0);", -600, 600},
        {"Ellipsoid(z,10,10,10,0)&ShiftB(700,0,0);", 689, 711},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Vect3<int> lo, hi;
        testutil::CaptureStream quiet(2);
        ASSERT_EQ(ConstructionBounds(c.text, lo, hi), BoundsBounded);
        EXPECT_EQ(lo[0], c.xlo);
        EXPECT_EQ(hi[0], c.xhi);
    }
}

TEST(TargetBounds, PlanesNeedTheLimits)
{
    EXPECT_FALSE(TargetBounds("Plane(2,0,0,1,0,0,0);").bounded);
    EXPECT_FALSE(TargetBounds("Grating(2,0,0,1,0,0,0,4,2);").bounded);
    // Within a bounded figure the plane costs only that figure's box.
    const LatticeBounds b = TargetBounds("Plane(2,0,0,1,0,0,0) AND Brick(z,4,4,4,0);");
    ASSERT_TRUE(b.bounded);
    EXPECT_EQ(b.hi, Vect3<int>(3, 3, 3));
}

// The scan (within bounds, by row spans and, where every figure's points
// form one run per row, by runs) finds exactly the points, compositions and
// angle indices that asking every point of the limits finds.
class ScanMatchesEveryPoint : public ::testing::TestWithParam<Row> {
protected:
    void Compare(SiteRule rule) const;
};

TEST_P(ScanMatchesEveryPoint, OverTheLimits) { Compare(SitesTruncated); }

TEST_P(ScanMatchesEveryPoint, OverTheLimitsUnderTheCentreRule) { Compare(SitesCentre); }

void ScanMatchesEveryPoint::Compare(SiteRule rule) const
{
    const double l = 24;
    const Vect3<double> minn(-l, -l, -l), maxx(l, l, l);
    ConstructTarget t(nullptr, minn, maxx);
    t.SetSiteRule(rule);
    testutil::CaptureStream err(2);
    ASSERT_TRUE(t.FromString(std::string(GetParam().text))) << err.Text();
    ASSERT_TRUE(t.Build());
    Constructor c(GetParam().text, minn, maxx);
    c.SetSiteRule(rule);
    ASSERT_EQ(c.Parse(), ConstructorNoError);
    if (rule == SitesTruncated) {
        EXPECT_EQ(c.GetProgram().ByRuns(), std::string(GetParam().what).find("by runs") != std::string::npos);
    }
    std::vector<DipoleIndexed> expected;
    for (int x = -24; x <= 24; ++x)
        for (int y = -24; y <= 24; ++y)
            for (int z = -24; z <= 24; ++z) {
                const Vect3<short int> p(static_cast<short int>(x), static_cast<short int>(y),
                                         static_cast<short int>(z));
                Vect3<unsigned char> m(0, 0, 0);
                if (c.IsPointInside(p, m)) expected.emplace_back(p, c.GetLastDipoleAngleIndex(), m);
            }
    const std::vector<DipoleIndexed>& got = t.Dipoles();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].GetPoint(), expected[i].GetPoint()) << i;
        ASSERT_EQ(got[i].GetMaterial(), expected[i].GetMaterial()) << i;
        ASSERT_EQ(got[i].GetIndex(), expected[i].GetIndex()) << i;
    }
}

const std::vector<Row> programs = {
    {"sphere, by runs", "Ellipsoid(z,10,10,10,0);"},
    {"shifted, reflected spheroid on x, by runs", "Ellipsoid(-x,12,7,5,0)&ShiftB(3.5,-4,5)&ShiftA(0.25,0,0);"},
    {"cap, by runs", "Cap(y,10,10,10,0,6)&Compose(2,2,2);"},
    {"shifted and reflected bricks, by runs",
     "Brick(z,9,7,5,0)&ShiftB(0.5,-0.25,3) OR Brick(-x,6.5,4,3,0)&ShiftA(0.25,0,0.5)&ShiftB(-10,8,-9) OR "
     "Brick(y,5,5,5,0)&ShiftB(12,-12,12.5) OR Box(-z,8,6,4,0)&ShiftB(-11,-11,11.25);"},
    {"rotated bricks, by runs", "Brick(z,20,10,6,0)&Rotate(x,30)&Rotate(z,17)&ShiftB(5,0,0.5);"},
    {"box without wall, by runs", "Box(x,16,12,10,0)&Rotate(y,25);"},
    {"ellipsoid without rotated brick, by runs",
     "Ellipsoid(z,20,20,20,0) AND NOT Brick(z,14,14,14,0)&Rotate(x,30)&ShiftB(5,0,0);"},
    {"union of two compositions, by runs",
     "Ellipsoid(z,6,6,6,0)&Compose(2,2,2) OR Brick(z,8,8,8,0)&ShiftB(6,0,0)&Rotate(y,10);"},
    {"parentheses and NOT, by runs",
     "NOT (Brick(z,30,30,30,0) AND NOT Ellipsoid(z,12,12,12,0)) AND Brick(z,40,40,40,0)&Rotate(z,45);"},
    {"coated sphere, by runs", "Ellipsoid(z,8,8,8,0)&Compose(2,2,2) OVER Ellipsoid(z,12,12,12,0);"},
    // Run ends guessed from the figure's arithmetic and checked: half and
    // quarter shifts in both frames put own coordinates off the lattice,
    // reflections and orientations turn the row's own axis.
    {"spheres shifted by halves and quarters, by runs",
     "Ellipsoid(z,9.5,9.5,9.5,0)&ShiftB(0.5,0.5,0.5) OR "
     "Ellipsoid(-y,7,5,6.25,0)&ShiftA(0.25,-0.5,0.75)&ShiftB(10,-9,3) "
     "OR Ball(x,6.5,0)&ShiftB(-11,8,-12.5);"},
    {"nest of shifted spheres, by runs",
     "Ellipsoid(z,22,22,22,0) AND NOT (Ellipsoid(z,17,15,19,0)&ShiftB(1,2,0.5) AND NOT (Ellipsoid(x,11,12,13,0) "
     "AND NOT Ellipsoid(z,5,5,5,0)&ShiftB(-3,0,4)));"},
    {"coated rotated cube, by runs", "Brick(z,10,10,10,0)&Compose(2,2,2)&Rotate(x,20) OVER "
                                     "Brick(z,14,14,14,0)&Rotate(x,20) OVER Ellipsoid(z,3,3,3,0);"},
    {"cylinders, their difference empty, by runs", "Cylinder(z,20,9,9) AND NOT Cylinder(z,20,9,9);"},
    {"cylinder on x without a cone on y, by runs",
     "Cylinder(x,30,11,7)&ShiftB(0.5,0,0) AND NOT Cone(y,16,6,6)&ShiftA(0,0,-4);"},
    {"cone and sphere, by runs", "Cone(-z,18,10,10)&ShiftB(0,0,9)&Compose(2,2,2) OVER Ellipsoid(z,8,8,8,0);"},
    {"rotated cylinder, point by point", "Cylinder(z,20,9,9)&Rotate(x,30);"},
    {"inclined cylinder, point by point", "Cylinder(z,12,6,6,{3,4});"},
    {"rotated ellipsoid, point by point", "Ellipsoid(z,14,6,4,0)&Rotate(x,30)&Rotate(z,40);"},
    // A row of one figure is sampled by the figure with its placement taken
    // apart once per row: each orientation, reflected, rotated, shifted off
    // the lattice in both frames, and cut.
    {"placed ellipsoids on every axis, point by point",
     "Ellipsoid(-x,14,6,4,0)&Rotate(x,30)&ShiftA(0.3,0.5,0)&ShiftB(0.5,-0.25,1) OR "
     "Ellipsoid(y,9,5,7,0)&Rotate(z,-35)&Rotate(y,10)&ShiftB(-9.5,8,-7.25) OR "
     "Ellipsoid(-z,6,8,5,0)&Rotate(y,50)&ShiftA(0,0.5,0.5)&ShiftB(9,9,-12)&Cut(1,1,0,9,9,-12);"},
    {"shell and cut, point by point", "Ellipsoid(z,12,12,12,2)&Cut(1,1,1,4,4,4) OR Brick(z,4,4,4,0);"},
    {"box with walls, point by point", "Box(z,16,12,10,2)&Rotate(z,25);"},
    {"hemispheres cut on own axes, point by point",
     "Ellipsoid(z,12,12,12,0)&Cut(0,0,1,0,0,0)&Rotate(x,30) OR Brick(y,10,8,6,0)&Cut(0,-1,0,0,-2,0);"},
};

INSTANTIATE_TEST_SUITE_P(Programs, ScanMatchesEveryPoint, ::testing::ValuesIn(programs));

} // namespace
