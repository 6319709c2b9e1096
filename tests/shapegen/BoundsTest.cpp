// Bounds and row spans hold every point a figure accepts, so that the scan
// may skip what lies outside them; and the target's bounds follow the
// expression and its clones.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/ConstructTarget.h"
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
};

class FigureBounds : public ::testing::TestWithParam<Row> {};

TEST_P(FigureBounds, HoldEveryAcceptedPoint)
{
    const Vect3<double> minn(-reach - 1, -reach - 1, -reach - 1), maxx(reach + 1, reach + 1, reach + 1);
    std::unique_ptr<Figure> f = pointset::Make(GetParam().text, minn, maxx);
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

INSTANTIATE_TEST_SUITE_P(Figures, FigureBounds, ::testing::ValuesIn(rows));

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

// The scan (within bounds, by row spans and, where every figure's points
// form one run per row, by runs) finds exactly the points, compositions and
// angle indices that asking every point of the limits finds.
class ScanMatchesEveryPoint : public ::testing::TestWithParam<Row> {};

TEST_P(ScanMatchesEveryPoint, OverTheLimits)
{
    const double l = 24;
    const Vect3<double> minn(-l, -l, -l), maxx(l, l, l);
    ConstructTarget t(nullptr, minn, maxx);
    testutil::CaptureStream err(2);
    ASSERT_TRUE(t.FromString(std::string(GetParam().text))) << err.Text();
    ASSERT_TRUE(t.Build());
    Constructor c(GetParam().text, minn, maxx);
    ASSERT_EQ(c.Parse(), ConstructorNoError);
    EXPECT_EQ(c.GetProgram().ByRuns(), std::string(GetParam().what).find("by runs") != std::string::npos);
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
    {"rotated bricks, by runs", "Brick(z,20,10,6,0)&Rotate(x,30)&Rotate(z,17)&ShiftB(5,0,0.5);"},
    {"box without wall, by runs", "Box(x,16,12,10,0)&Rotate(y,25);"},
    {"ellipsoid without rotated brick, by runs",
     "Ellipsoid(z,20,20,20,0) AND NOT Brick(z,14,14,14,0)&Rotate(x,30)&ShiftB(5,0,0);"},
    {"union of two compositions, by runs",
     "Ellipsoid(z,6,6,6,0)&Compose(2,2,2) OR Brick(z,8,8,8,0)&ShiftB(6,0,0)&Rotate(y,10);"},
    {"parentheses and NOT, by runs",
     "NOT (Brick(z,30,30,30,0) AND NOT Ellipsoid(z,12,12,12,0)) AND Brick(z,40,40,40,0)&Rotate(z,45);"},
    {"coated sphere, by runs", "Ellipsoid(z,8,8,8,0)&Compose(2,2,2) OVER Ellipsoid(z,12,12,12,0);"},
    {"coated rotated cube, by runs", "Brick(z,10,10,10,0)&Compose(2,2,2)&Rotate(x,20) OVER "
                                     "Brick(z,14,14,14,0)&Rotate(x,20) OVER Ellipsoid(z,3,3,3,0);"},
    {"rotated ellipsoid, point by point", "Ellipsoid(z,14,6,4,0)&Rotate(x,30)&Rotate(z,40);"},
    {"shell and cut, point by point", "Ellipsoid(z,12,12,12,2)&Cut(1,1,1,4,4,4) OR Brick(z,4,4,4,0);"},
    {"box with walls, point by point", "Box(z,16,12,10,2)&Rotate(z,25);"},
};

INSTANTIATE_TEST_SUITE_P(Programs, ScanMatchesEveryPoint, ::testing::ValuesIn(programs));

} // namespace
