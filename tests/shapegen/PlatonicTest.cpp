// Point sets of the regular solids and of the polyhedron read from a file,
// the tables of the generated solids, and the refusals of polyhedron files.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Vect3.h"
#include "shapegen/Targets/Polyhedron.h"
#include "shapegen/Targets/PolyhedronTree.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Box;
using pointset::Point;
using pointset::Points;

// Ends in a slash because the cases append bare file names to it.
const std::string dataDir = std::string(DDA_TEST_DATA) + "/polyhedron/";

using pointset::Classifier;
using pointset::Exactly;

// Unit vector from an azimuth, counted from x towards y, and an elevation above the x-y plane,
// both in degrees. Its squared length is cos^2 e (cos^2 a + sin^2 a) + sin^2 e = 1, so a scalar
// product with it is a distance.
Vect3<double> Direction(double azimuthDeg, double elevationDeg)
{
    const double a = azimuthDeg * M_PI / 180, e = elevationDeg * M_PI / 180;
    return Vect3<double>(std::cos(a) * std::cos(e), std::sin(a) * std::cos(e), std::sin(e));
}

// The convex solid behind the planes n . p = r for the unit normals n.
Classifier BehindPlanes(std::vector<Vect3<double>> normals, double r, double tol)
{
    // The result is 1 inside, -1 outside and 0 within tol of the surface. The normals are captured
    // by value because the closure outlives the argument. For the dodecahedron of edge 10, r is
    // 11.135: the point (0, 0, 11) has its largest excess at the top face, 11 - 11.135 = -0.135,
    // and is inside; (0, 0, 12) gives +0.865 and is outside.
    return [normals, r, tol](int x, int y, int z) {
        double worst = -1e300;
        // The solid is convex, so the plane with the largest signed excess decides alone: one
        // positive excess is enough to put the point outside.
        for (const Vect3<double>& n : normals) worst = std::max(worst, n.Scalar(Vect3<double>(x, y, z)) - r);
        return worst > tol ? -1 : (worst < -tol ? 1 : 0);
    };
}

// The face normals of the regular solids in the figures' placement, worked
// out from their geometry rather than from their tables. The dodecahedron
// has a face on top and bottom and ten faces at elevation +-atan(1/2); the
// icosahedron has a vertex on top and bottom, its faces look towards the
// vertices of a dodecahedron (elevations +-52.62 and +-10.81 degrees).
std::vector<Vect3<double>> DodecahedronNormals()
{
    std::vector<Vect3<double>> n = {Vect3<double>(0, 0, 1), Vect3<double>(0, 0, -1)};
    // In degrees, since Direction converts to radians itself.
    const double e = std::atan(0.5) * 180 / M_PI;
    for (int k = 0; k < 5; ++k) {
        n.push_back(Direction(36 + 72 * k, e));
        // Each lower face is opposite an upper one: 72k + 180 = 36 + 72(k + 2). Shifting only one
        // of the two azimuth sequences would break this symmetry and describe another solid.
        n.push_back(Direction(72 * k, -e));
    }
    return n;
}

std::vector<Vect3<double>> IcosahedronNormals()
{
    // Four normals per step of 72 degrees make the 20 faces. The first pairs with the fourth and
    // the second with the third as opposite directions, by the same half-step of 36 degrees.
    std::vector<Vect3<double>> n;
    for (int k = 0; k < 5; ++k) {
        n.push_back(Direction(36 + 72 * k, 52.6226318593503));
        n.push_back(Direction(36 + 72 * k, 10.8123169635717));
        n.push_back(Direction(72 * k, -10.8123169635717));
        n.push_back(Direction(72 * k, -52.6226318593503));
    }
    return n;
}

// Inradius over edge of the exact solids.
const double dodecahedronInradius = 1.1135163644116068;
// This is phi^2 / (2 sqrt(3)) with phi the golden ratio: 2.618 / 3.464 = 0.7558. Multiplied by the
// edge it gives the distance of the face planes from the centre.
const double icosahedronInradius = 0.7557613140761707;

// The expected value is a three-way Classifier rather than yes or no, so that a case can leave
// points on a face undecided.
typedef pointset::SetCase<Classifier> SetCase;

class PlatonicPoints : public ::testing::TestWithParam<SetCase> {};

// Undecided points are left out of both sets, so rounding on a surface cannot fail a case, while
// any decided point that is missing or surplus does.
TEST_P(PlatonicPoints, SetOverTheBox)
{
    const SetCase& c = GetParam();
    const Points got = pointset::Accepted(c.text, c.box);
    Points expected, compared;
    size_t skipped = 0;
    for (int x = c.box.lo[0]; x <= c.box.hi[0]; ++x)
        for (int y = c.box.lo[1]; y <= c.box.hi[1]; ++y)
            for (int z = c.box.lo[2]; z <= c.box.hi[2]; ++z) {
                const int k = c.expected(x, y, z);
                if (k == 0) {
                    ++skipped;
                    continue;
                }
                if (k > 0) expected.insert(Point{{x, y, z}});
                // Runs for decided outside points as well; otherwise a point wrongly accepted by
                // the figure would never reach the comparison.
                if (got.count(Point{{x, y, z}})) compared.insert(Point{{x, y, z}});
            }
    EXPECT_TRUE(pointset::Same(compared, expected)) << c.what << ": " << c.text;
    // Limits how much a tolerance may hide. The tetrahedron case skips 18 points, all in its base:
    // x = -5 with |y| <= 8, and the corner (10, 0, 0).
    EXPECT_LT(skipped, 20u) << c.what;
}

// At most n for the points of an axis-parallel cube of half edge n, hence 2n + 1 lattice points
// along each side.
int Max3(int x, int y, int z) { return std::max(std::abs(x), std::max(std::abs(y), std::abs(z))); }

// The initialisers call the normal builders and read dataDir, which is itself initialised at run
// time, so this table must stay below them in the file.
const std::vector<SetCase> setCases = {
    {"cube 5: 11 x 11 x 11 points", "Cube(z,5)", Box(-7, 7),
     Exactly([](int x, int y, int z) { return Max3(x, y, z) <= 5; })},
    {"inclined cube: the plane z = 3 displaced by 3 along x", "Cube(z,3,{3,0})", Box(-8, 8),
     Exactly([](int x, int y, int z) { return Max3(x - z, y, z) <= 3; })},
    {"tetrahedron 10: height 8.165 over the triangle of circumradius 10", "Tetrahedron(z,10)",
     Box({{-7, -10, -1}}, {{11, 10, 10}}),
     [](int x, int y, int z) {
         // Height of the apex, 8.165 for the argument 10. The base z = 0 belongs to the solid.
         const double H = 10 * std::sqrt(2.0 / 3.0);
         if (z < 0 || z >= H) return -1;
         // The triangle's edges lie at the inradius 5 (1 - z/H) from its centre.
         const double r = 5 * (1 - z / H);
         double worst = -1e300;
         for (int k = 0; k < 3; ++k) {
             // The edge normals point to 60, 180 and 300 degrees, which puts the base corners at
             // 0, 120 and 240. At (10, 0, 0) the first gives 10 * 0.5 - 5 = 0, so that corner is
             // undecided. At z = 8, r is only 0.10 and (0, 0) is the one point left inside.
             const double a = M_PI / 3 + k * 2 * M_PI / 3;
             worst = std::max(worst, x * std::cos(a) + y * std::sin(a) - r);
         }
         return worst > 1e-9 ? -1 : (worst < -1e-9 ? 1 : 0);
     }},
    {"octahedron 10: |x| + |y| + |z| <= 7.5", "Octahedron(z,10)", Box(-9, 9),
     Exactly([](int x, int y, int z) { return std::abs(x) + std::abs(y) + std::abs(z) <= 7.5; })},
    {"dodecahedron 10: the exact solid, top face at z = 11.135", "Dodecahedron(z,10)", Box(-15, 15),
     BehindPlanes(DodecahedronNormals(), 10 * dodecahedronInradius, 2e-3)},
    {"icosahedron 10: the exact solid, faces at 7.558", "Icosahedron(z,10)", Box(-11, 11),
     BehindPlanes(IcosahedronNormals(), 10 * icosahedronInradius, 2e-3)},
    {"dodecahedron along lattice x", "Dodecahedron(x,6)", Box(-9, 9),
     [](int x, int y, int z) { return BehindPlanes(DodecahedronNormals(), 6 * dodecahedronInradius, 2e-3)(y, z, x); }},
    {"polyhedron file, 1-based: x, y, z >= 0, x + y + z <= 10", "Polyhedron(z," + dataDir + "corner1.txt)", Box(-2, 12),
     Exactly([](int x, int y, int z) { return x >= 0 && y >= 0 && z >= 0 && x + y + z <= 10; })},
    {"polyhedron file, 0-based", "Polyhedron(z," + dataDir + "corner0.txt)", Box(-2, 12),
     Exactly([](int x, int y, int z) { return x >= 0 && y >= 0 && z >= 0 && x + y + z <= 10; })},
    {"line ends CR LF and blank lines", "Polyhedron(z," + dataDir + "corner-crlf.txt)", Box(-2, 12),
     Exactly([](int x, int y, int z) { return x >= 0 && y >= 0 && z >= 0 && x + y + z <= 10; })},
    {"a reflected, shifted polyhedron", "Polyhedron(-z," + dataDir + "corner1.txt) & ShiftB(1,0,0)", Box(-12, 3),
     Exactly([](int x, int y, int z) { return x <= 1 && y <= 0 && z <= 0 && -(x - 1) - y - z <= 10; })},
    {"the pool's square pyramid: apex at 20 over the square of half edge 15",
     "Polyhedron(z," + std::string(DDA_SOURCE_DIR) + "/Misc/polyhedron.txt)", Box({{-17, -17, -2}}, {{17, 17, 22}}),
     Exactly([](int x, int y, int z) { return z >= 0 && 4 * std::max(std::abs(x), std::abs(y)) + 3 * z <= 60; })},
};

INSTANTIATE_TEST_SUITE_P(Platonic, PlatonicPoints, ::testing::ValuesIn(setCases));

TEST(PlatonicPoints, EdgeCasePoints)
{
    struct Row {
        const char* text;
        Point p;
        bool inside;
    };
    // Pairs of neighbouring points enclose a known height: the tetrahedron ends at 8.165, so 8 is
    // in and 9 is out. For the octahedron the sum of the absolute coordinates is held against 7.5:
    // 3 + 2 + 2 = 7 is in, 4 + 4 = 8 is out.
    const std::vector<Row> rows = {
        {"Tetrahedron(z,10)", {{0, 0, 8}}, true},
        {"Tetrahedron(z,10)", {{0, 0, 9}}, false},
        {"Octahedron(z,10)", {{7, 0, 0}}, true},
        {"Octahedron(z,10)", {{3, 2, 2}}, true},
        {"Octahedron(z,10)", {{4, 4, 0}}, false},
        {"Dodecahedron(z,10)", {{0, 0, 11}}, true},
        {"Dodecahedron(z,10)", {{0, 0, 12}}, false},
        {"Icosahedron(z,10)", {{0, 0, 0}}, true},
        // The top vertex lies at 10 / 1.0514622 = 9.51 on the z axis.
        {"Icosahedron(z,10)", {{0, 0, 8}}, true},
        {"Icosahedron(z,10)", {{0, 0, 9}}, true},
        {"Icosahedron(z,10)", {{0, 0, 10}}, false},
    };
    for (const Row& r : rows) {
        std::unique_ptr<Figure> f = pointset::Make(r.text, Vect3<double>(-20, -20, -20), Vect3<double>(20, 20, 20));
        ASSERT_TRUE(f) << r.text;
        EXPECT_EQ(pointset::Holds(*f, r.p), r.inside) << r.text << " at " << pointset::ToString(r.p);
    }
}

// The generated tables make exact regular solids: unit outward normals, each
// the normal of a face through as many vertices as the face has corners,
// every vertex behind every face, the stated inradius and edge length.
TEST(PlatonicTables, RegularSolids)
{
    struct Row {
        const char* name;
        size_t vertices, faces, corners;
        double inradius; // over the edge
        // False for the octahedron: its point set reaches |x| + |y| + |z| = 7.5, while the
        // vertices for edge 10 lie at 10 / sqrt(2) = 7.07, so its planes are not compared with its
        // vertices.
        bool planesThroughFaces;
    };
    const std::vector<Row> rows = {
        {"Octahedron", 6, 8, 3, 1 / std::sqrt(6.0), false},
        {"Dodecahedron", 20, 12, 5, dodecahedronInradius, true},
        {"Icosahedron", 12, 20, 3, icosahedronInradius, true},
    };
    // Must equal the size in the text "(z,10)" below; the expected lengths and the tolerances
    // scale with it.
    const double e = 10;
    for (const Row& r : rows) {
        std::unique_ptr<Figure> f = pointset::Make(std::string(r.name) + "(z,10)", Vect3<double>(), Vect3<double>());
        ASSERT_TRUE(f) << r.name;
        // The cast is unchecked, so each name in the rows has to create a figure derived from
        // Polyhedron.
        const Polyhedron& p = static_cast<Polyhedron&>(*f);
        const std::vector<Vect3<double>>& v = p.GetVert3d();
        const std::vector<Vect3<double>>& n = p.GetNorm3d();
        ASSERT_EQ(v.size(), r.vertices) << r.name;
        ASSERT_EQ(n.size(), r.faces) << r.name;
        ASSERT_EQ(p.GetPlaneP().size(), r.faces) << r.name;
        // In these solids the closest two vertices are the ends of an edge, so the smallest
        // distance over all pairs is the edge length.
        double shortest = 1e300;
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; j < v.size(); ++j)
                shortest = std::min(shortest, std::sqrt((v[i] - v[j]).ModSquared()));
        EXPECT_NEAR(shortest, e, 1e-5 * e) << r.name;
        for (size_t k = 0; k < n.size(); ++k) {
            EXPECT_NEAR(n[k].ModSquared(), 1.0, 1e-12) << r.name << " face " << k;
            // h is the furthest reach of the vertices along the normal, so no vertex can lie
            // beyond that plane. Those that attain h form the face, and their count must be its
            // corners: five for the dodecahedron, at h = 11.135.
            double h = -1e300;
            for (const Vect3<double>& w : v) h = std::max(h, n[k].Scalar(w));
            size_t on = 0;
            for (const Vect3<double>& w : v) on += std::fabs(n[k].Scalar(w) - h) < 1e-6 * e;
            EXPECT_EQ(on, r.corners) << r.name << " face " << k;
            EXPECT_NEAR(h, r.inradius * e, 1e-5 * e) << r.name << " face " << k;
            if (r.planesThroughFaces) {
                EXPECT_NEAR(n[k].Scalar(p.GetPlaneP()[k]), h, 1e-9 * e) << r.name << " face " << k;
            }
            // As many distinct normals as faces means that no face is left out. These solids are
            // centrally symmetric, so a normal pointing inwards would pass the checks above but
            // repeat the one of the opposite face.
            for (size_t j = 0; j < k; ++j)
                EXPECT_GT((n[k] - n[j]).ModSquared(), 1e-6) << r.name << " faces " << j << ", " << k;
        }
    }
}

struct FileCase {
    const char* what;
    std::string content;
    std::string message; // %s stands for the file name
};

// Replaces the first %s only and returns a text without one unchanged. The text is taken by value
// because it is edited in place.
std::string WithName(std::string text, const std::string& name)
{
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

// A refused file is a message, and the figure holds no point.
TEST(PolyhedronFile, RefusedFilesLeaveTheFigureEmpty)
{
    const std::string corners = "0 0 0\n10 0 0\n0 10 0\n0 0 10\n";
    const std::vector<FileCase> rows = {
        {"no asterisk line", corners, "Polyhedron::VerticesAndNormals(). File %s holds no face.\n"},
        {"no face after the asterisk", corners + "*\n", "Polyhedron::VerticesAndNormals(). File %s holds no face.\n"},
        {"an empty file", "", "Polyhedron::VerticesAndNormals(). File %s holds no face.\n"},
        {"a 1-based index past the vertices", corners + "*\n1 2 3\n1 5 2\n",
         "Polyhedron::VerticesAndNormals(). Face 2 of file %s names no vertex.\n"},
        {"a 0-based index past the vertices", corners + "*\n0 1 2\n0 4 1\n",
         "Polyhedron::VerticesAndNormals(). Face 2 of file %s names no vertex.\n"},
        {"a negative index", corners + "*\n1 2 3\n1 -4 2\n",
         "Polyhedron::VerticesAndNormals(). Face 2 of file %s names no vertex.\n"},
        {"a vertex line of two numbers", "0 0 0\n10 0\n0 10 0\n0 0 10\n*\n1 2 3\n",
         "Polyhedron::VerticesAndNormals(). Line 2 of file %s does not hold three coordinates.\n"},
        {"a vertex line with a word", "0 0 0\n10 0 x\n*\n1 2 3\n",
         "Polyhedron::VerticesAndNormals(). Line 2 of file %s does not hold three coordinates.\n"},
        {"a face line of two numbers", corners + "*\n1 2 3\n1 4\n",
         "Polyhedron::VerticesAndNormals(). Line 7 of file %s does not hold three vertex indices.\n"},
        {"a fractional index", corners + "*\n1 2 3.5\n",
         "Polyhedron::VerticesAndNormals(). Line 6 of file %s does not hold three vertex indices.\n"},
        {"a vertex that is not a number", "0 0 0\n10 nan 0\n0 10 0\n*\n1 2 3\n",
         "Polyhedron::VerticesAndNormals(). Line 2 of file %s holds a coordinate that is not finite.\n"},
        {"a vertex at infinity", "0 0 0\n10 0 0\n0 0 -1e999\n*\n1 2 3\n",
         "Polyhedron::VerticesAndNormals(). Line 3 of file %s holds a coordinate that is not finite.\n"},
        {"a face naming one vertex twice", corners + "*\n1 2 3\n1 2 2\n",
         "Polyhedron::VerticesAndNormals(). Face 2 of file %s has no area.\n"},
        {"a face of three vertices on a line", "0 0 0\n10 0 0\n5 0 0\n0 0 10\n*\n1 2 4\n1 2 3\n",
         "Polyhedron::VerticesAndNormals(). Face 2 of file %s has no area.\n"},
    };
    testutil::TempDir dir;
    for (const FileCase& r : rows) {
        const std::string file = dir.File("p.txt");
        ASSERT_TRUE(testutil::WriteFile(file, r.content));
        std::unique_ptr<Figure> f(Figure::Create("Polyhedron"));
        ASSERT_TRUE(f);
        const std::string text = "z," + file + ")";
        testutil::CaptureStream err(2);
        // A bad file does not fail the text: FromString still succeeds, and the refusal shows only
        // in the message and in the empty figure.
        ASSERT_NE(f->FromString(text.c_str()), nullptr) << r.what;
        f->PostInit(Vect3<double>(-3, -3, -3), Vect3<double>(13, 13, 13));
        EXPECT_EQ(err.Text(), WithName(r.message, file)) << r.what;
        // Lying behind every plane of an empty list is trivially true, so having no faces does not
        // by itself mean having no points. Both are checked.
        EXPECT_TRUE(pointset::Accepted(*f, Box(-2, 12)).empty()) << r.what;
        EXPECT_TRUE(static_cast<Polyhedron&>(*f).GetFaces().empty()) << r.what;
    }
}

TEST(PolyhedronFile, MissingFileLeavesTheFigureEmpty)
{
    std::unique_ptr<Figure> f(Figure::Create("Polyhedron"));
    ASSERT_TRUE(f);
    testutil::CaptureStream err(2);
    // The blanks round the name must be dropped, as the message shows it without them.
    ASSERT_NE(f->FromString("z, no-such-polyhedron.txt )"), nullptr);
    f->PostInit(Vect3<double>(-3, -3, -3), Vect3<double>(3, 3, 3));
    EXPECT_EQ(err.Text(), "Polyhedron::VerticesAndNormals(). Cannot open file no-such-polyhedron.txt.\n");
    EXPECT_TRUE(pointset::Accepted(*f, Box(-2, 2)).empty());
}

TEST(PolyhedronFile, OverlongNameFailsTheText)
{
    std::unique_ptr<Figure> f(Figure::Create("Polyhedron"));
    ASSERT_TRUE(f);
    // One character more than the 255 allowed. Unlike a missing file this makes FromString return
    // null, with one message from each level that gives up, innermost first.
    const std::string text = "z," + std::string(256, 'a') + ")";
    testutil::CaptureStream err(2);
    EXPECT_EQ(f->FromString(text.c_str()), nullptr);
    EXPECT_EQ(err.Text(), "Polyhedron::ProcessAlphaParam. File name longer than 255 characters.\n"
                          "Figure::ProcessParam. Wrong alphanumeric parameter.\n"
                          "Figure::FromString. Syntax error. Cannot continue parsing.\n");
}

// Every prefix of a valid file is read without harm: refused, or a
// polyhedron of the faces read so far.
TEST(PolyhedronFile, EveryPrefixIsRead)
{
    const Points whole = pointset::Accepted("Polyhedron(z," + dataDir + "corner1.txt)", Box(-1, 11));
    testutil::ForEveryPrefix(
        testutil::ReadFile(dataDir + "corner1.txt"), "prefix.txt", [&](const std::string& file, size_t n) {
            testutil::CaptureStream err(2);
            std::unique_ptr<Figure> f = pointset::Make("Polyhedron(z," + file + ")", Vect3<double>(), Vect3<double>());
            ASSERT_TRUE(f);
            const Points got = pointset::Accepted(*f, Box(-1, 11));
            const bool refused = static_cast<Polyhedron&>(*f).GetFaces().empty();
            // Having no faces, holding no point and having printed a message must go together; a
            // prefix that shows only some of these signs fails.
            EXPECT_EQ(refused, got.empty()) << n;
            EXPECT_EQ(refused, !err.Text().empty()) << n;
            if (!refused) {
                // Each face only cuts points away, so a body with fewer faces holds at least the
                // points of the whole one. std::includes needs both ranges sorted.
                EXPECT_TRUE(std::includes(got.begin(), got.end(), whole.begin(), whole.end())) << n;
            }
        });
}

} // namespace

namespace {

// A faceted ball: a latitude-longitude net of triangles round a sphere of
// radius r, each face's first corner and outward normal as a file gives
// them.
std::vector<PolyhedronTree::Plane> FacetedBall(int rings, int sectors, double r)
{
    // i runs from the pole on +z to the one on -z, j round the axis. All j meet in one point at i
    // = 0, and, up to rounding, at i = rings.
    auto at = [&](int i, int j) {
        const double t = M_PI * i / rings, p = 2 * M_PI * j / sectors;
        return Vect3<double>(r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t));
    };
    std::vector<PolyhedronTree::Plane> planes;
    auto face = [&](const Vect3<double>& a, const Vect3<double>& b, const Vect3<double>& c) {
        Vect3<double> n = Polyhedron::FaceNormal(a, b, c);
        // The sign from FaceNormal depends on the order of the corners. The ball surrounds the
        // origin, so an outward normal has a positive product with the sum of the face's corners.
        if (n.Scalar(a + b + c) < 0) n = -n;
        planes.push_back(PolyhedronTree::Plane{a, n});
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sectors; ++j) {
            // The conditions drop the triangles that would have two corners at a pole and so no
            // area. With 24 rings and 48 sectors, 48 * (23 + 23) = 2208 faces remain.
            if (i > 0) face(at(i, j), at(i + 1, j), at(i, j + 1));
            if (i + 1 < rings) face(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return planes;
}

} // namespace

// The tree of face planes answers every point as the test over all faces
// does: lattice points through the body and round it, points on corners and
// just off faces, and points outside the tree's box.
TEST(PolyhedronFile, TreeOfPlanesAnswersAsEveryFace)
{
    const std::vector<PolyhedronTree::Plane> planes = FacetedBall(24, 48, 20.5);
    PolyhedronTree tree;
    tree.Build(planes, Vect3<double>(-41, -41, -41), Vect3<double>(41, 41, 41));
    // The reference uses the same Behind test as its only criterion, so the tree has to agree
    // exactly, with no tolerance even for points on a face.
    auto everyFace = [&](const Vect3<double>& q) {
        for (const PolyhedronTree::Plane& p : planes)
            if (!PolyhedronTree::Behind(p, q)) return false;
        return true;
    };
    std::vector<Vect3<double>> asked;
    for (int x = -23; x <= 23; ++x)
        for (int y = -23; y <= 23; ++y)
            for (int z = -23; z <= 23; ++z) asked.push_back(Vect3<double>(x, y, z));
    for (const PolyhedronTree::Plane& p : planes) {
        asked.push_back(p.corner);
        // Doubles near 20 are about 3.6e-15 apart, so 1e-14 moves a coordinate of that size by
        // only a few steps, where rounding decides the side.
        asked.push_back(p.corner - p.normal * 1e-14);
        asked.push_back(p.corner + p.normal * 1e-14);
        asked.push_back(p.corner * 3); // outside the tree's box
    }
    size_t inside = 0, differ = 0;
    for (const Vect3<double>& q : asked) {
        const bool expected = everyFace(q);
        inside += expected;
        differ += tree.Inside(q) != expected;
    }
    EXPECT_EQ(differ, 0u);
    // Without this bound a tree and a reference that both refused every point would agree and
    // pass. The full count would be about 33500.
    EXPECT_GT(inside, 30000u); // the ball holds most of its 4/3 pi 20^3 points
}
