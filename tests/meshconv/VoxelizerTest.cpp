/*
 * Turns small meshes with known answers into lattice points and compares the counts, the points
 * and the shape files written from them. A mesh goes into a VisualFileObj through Into or Read,
 * options such as UseSolidAngleOnly and SetWindow follow, and PrepareLattice or VoxlatWrite then
 * fills the list that Points reads back. Options and mesh have to be in place before that call,
 * because a prepared model is not computed again. The solid-angle functions are checked on their
 * own too, since the last test uses their plain sum as its reference.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Definitions.h"
#include "meshconv/VisualFileObj.h"
#include "tests/meshconv/MeshModels.h"
#include "tests/util/TestUtil.h"

namespace {

// Keeps the order in which the model stores its points, so comparing the result with another list
// checks the order as well as the set.
std::vector<Vect3<short>> Points(const VisualFile& model)
{
    std::vector<Vect3<short>> p;
    for (size_t i = 0; i < model.GetIxyzSize(); ++i) p.push_back(model.Ixyz(i));
    return p;
}

// Every point of the index box, z outermost and x innermost.
std::vector<Vect3<short>> Block(int lo, int hi)
{
    // Both ends are included: Block(-1, 1) holds 27 points and starts (-1, -1, -1), (0, -1, -1),
    // (1, -1, -1).
    std::vector<Vect3<short>> p;
    for (int z = lo; z <= hi; ++z)
        for (int y = lo; y <= hi; ++y)
            for (int x = lo; x <= hi; ++x)
                p.push_back(Vect3<short>(static_cast<short>(x), static_cast<short>(y), static_cast<short>(z)));
    return p;
}

// A cube has to give the same points with its faces outward or inward, and by crossings or by
// solid angles, so each row runs four times. Turning the faces only changes the sign of the
// winding.
TEST(Voxelizer, ClosedCubes)
{
    struct Row {
        double edge;
        // Samples along one axis, to compare with nbx, nby and nbz, not the number of points. The
        // cube of edge 10 has 10 samples an axis, but only the 9 of index -4 .. 4 lie inside,
        // which makes 729 points.
        size_t count;
        int lo, hi; // indices of the points found, along each axis
    };
    // Samples stand 1.1 apart with index 0 at the cube's centre, and an even count has its extra
    // sample on the high side. Edge 10: centre 5, indices -4 .. 5, so 5 - 4.4 = 0.6 up to 5 + 5.5
    // = 10.5.
    const std::vector<Row> rows = {
        {10, 10, -4, 4}, // samples 0.6 .. 10.5; the last lies beyond the cube
        {3, 3, -1, 1},
        {2, 2, 0, 0}, // samples 1.0 and 2.1 of index 0 and 1: only index 0 lies inside
        {1, 1, 0, 0},
    };
    for (const Row& r : rows)
        for (bool turned : {false, true})
            for (bool solidAngleOnly : {false, true}) {
                VisualFileObj model;
                model.UseSolidAngleOnly(solidAngleOnly);
                (turned ? Cube(r.edge).Turned() : Cube(r.edge)).Into(model);
                ASSERT_TRUE(model.PrepareLattice());
                const std::string what = "edge " + std::to_string(r.edge) + (turned ? ", turned" : "") +
                                         (solidAngleOnly ? ", solid angles" : ", crossings");
                EXPECT_EQ(model.nbx, r.count) << what;
                EXPECT_EQ(model.nby, r.count) << what;
                EXPECT_EQ(model.nbz, r.count) << what;
                // Block runs x fastest and z slowest, so a change in the order of the stored
                // points fails here even if the set stays the same.
                EXPECT_EQ(Points(model), Block(r.lo, r.hi)) << what;
                EXPECT_EQ(model.nat_sum, model.GetIxyzSize()) << what;
                EXPECT_EQ(model.PreparedByCrossings(), !solidAngleOnly) << what;
            }
}

TEST(Voxelizer, InsideTestOfACube)
{
    VisualFileObj model;
    Cube(10).Into(model);
    EXPECT_TRUE(model.PolyhedronContainsPoint3d(Vect3<double>(5, 5, 5)));
    EXPECT_TRUE(model.PolyhedronContainsPoint3d(Vect3<double>(0.001, 9.999, 5)));
    EXPECT_FALSE(model.PolyhedronContainsPoint3d(Vect3<double>(1000, -2000, 3000)));
    EXPECT_FALSE(model.PolyhedronContainsPoint3d(Vect3<double>(10.001, 5, 5)));
    // Far outside, the solid angles add up to nothing.
    double total = 0;
    std::vector<Vect3<double>> corners(3);
    // The corner numbers held by a face count from 0 and index cor3 directly.
    for (const auto& f : model.face) {
        for (int k = 0; k < 3; ++k) corners[k] = model.cor3[static_cast<size_t>(f->value.data[k])]->value;
        total += VisualFileObj::GeoPolygonSolidAngle3d(3, corners, Vect3<double>(1000, -2000, 3000));
    }
    // Seen from outside, the near and the far side of a closed surface cover the same directions
    // with opposite signs and cancel. From inside, the sum would be 4 Pi in size.
    EXPECT_NEAR(total, 0.0, 1e-9);
}

// Fixes the sign and the size of the angle, then the degenerate cases that have to give exactly
// zero.
TEST(Voxelizer, SolidAngleOfAPolygon)
{
    std::vector<Vect3<double>> octant = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vect3<double> origin(0, 0, 0);
    // An octant's triangle seen from the centre covers an eighth of the sphere:
    // negative from behind (the side its right-handed normal turns away from),
    // positive from the front.
    EXPECT_NEAR(VisualFileObj::GeoPolygonSolidAngle3d(3, octant, origin), -Pi / 2, 1e-12);
    // The same triangle with two corners swapped: its normal turns round, and the angle changes
    // only its sign.
    std::vector<Vect3<double>> turned = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    EXPECT_NEAR(VisualFileObj::GeoPolygonSolidAngle3d(3, turned, origin), Pi / 2, 1e-12);
    // A square seen from just above its centre covers almost half the sphere.
    std::vector<Vect3<double>> square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // At height h above the centre of this square the angle is 4 asin(1 / (1 + h * h)). For h =
    // 1e-9 that falls short of 2 Pi by about 5.7e-9, hence the tolerance of 1e-8 instead of 1e-12.
    EXPECT_NEAR(VisualFileObj::GeoPolygonSolidAngle3d(4, square, Vect3<double>(0, 0, 1e-9)), 2 * Pi, 1e-8);
    EXPECT_NEAR(VisualFileObj::GeoPolygonSolidAngle3d(4, square, Vect3<double>(0, 0, -1e-9)), -2 * Pi, 1e-8);
    // From height 1 the square of edge 2 is one face of a cube seen from its centre, a sixth of 4
    // Pi.
    EXPECT_NEAR(VisualFileObj::GeoPolygonSolidAngle3d(4, square, Vect3<double>(0, 0, 1)), 2 * Pi / 3, 1e-12);

    struct Row {
        std::vector<Vect3<double>> v;
        // Passed apart from the vector: the first row below holds three corners but asks for two.
        size_t n;
        Vect3<double> p;
        const char* why;
    };
    // The result is compared with 0.0 exactly, so rounding left over from nearly cancelling angles
    // would fail. A point in the polygon's plane but beside it sees the polygon edge-on, which
    // covers no angle.
    const std::vector<Row> zero = {
        {octant, 2, origin, "fewer than three corners"},
        {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 3, {5, -1, 2}, "corners on one line"},
        {{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 3, {0, 1, 1}, "two corners in one place"},
        {square, 4, {3, -1, 0}, "in the plane, on the line of an edge"},
        {square, 4, {1, 1, 0}, "at a corner"},
        {square, 4, {5, 0.5, 0}, "in the plane, beside the polygon"},
        {square, 4, {-7, 3, 0}, "in the plane, beside the polygon"},
        {{{0, 0, 3}, {4, 1, 3}, {1, 5, 3}}, 3, {-2, 9, 3}, "in the plane, beside a triangle"},
        {{{0, 0, 3}, {4, 1, 3}, {1, 5, 3}}, 3, {6, 0.5, 3}, "in the plane, beside a triangle"},
    };
    for (const Row& r : zero) {
        std::vector<Vect3<double>> v = r.v;
        EXPECT_EQ(VisualFileObj::GeoPolygonSolidAngle3d(r.n, v, r.p), 0.0) << r.why;
    }
}

// The normal follows the right-hand rule and has length 1. For the triangle, (2, 0, 0) x (0, 3, 0)
// = (0, 0, 6) becomes (0, 0, 1); the square's first two edges give (-4, 0, 0), hence -x.
TEST(Voxelizer, PolygonNormal)
{
    const std::vector<Vect3<double>> triangle = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}};
    EXPECT_EQ(VisualFileObj::GeoPolygonNormal3d(3, triangle), Vect3<double>(0, 0, 1));
    const std::vector<Vect3<double>> square = {{0, 0, 0}, {0, 0, 2}, {0, 2, 2}, {0, 2, 0}};
    EXPECT_EQ(VisualFileObj::GeoPolygonNormal3d(4, square), Vect3<double>(-1, 0, 0));
}

// Having no points is a success for PrepareLattice; callers that want at least one dipole have to
// look at the count themselves.
TEST(Voxelizer, EmptyAndThinModelsGiveNoPoints)
{
    VisualFileObj empty;
    EXPECT_TRUE(empty.PrepareLattice());
    EXPECT_EQ(empty.GetIxyzSize(), 0u);
    EXPECT_EQ(empty.nbx + empty.nby + empty.nbz, 0u);

    VisualFileObj thin; // 0.9 units along z: no sample there
    Box(Vect3<double>(0, 0, 0), Vect3<double>(10, 10, 0.9)).Into(thin);
    EXPECT_TRUE(thin.PrepareLattice());
    EXPECT_EQ(thin.nbz, 0u);
    EXPECT_EQ(thin.nat_sum, 0u);
}

// Indices are stored as short, which ends at 32767, while 70000 samples around the centre would
// run from -34999 to 35000. The model is refused with one message and stays unprepared.
TEST(Voxelizer, ModelTooLargeForTheLattice)
{
    VisualFileObj model;
    Box(Vect3<double>(0, 0, 0), Vect3<double>(70000, 2, 2)).Into(model);
    // Descriptor 2 is standard error; the capture has to start before the call whose message it
    // collects.
    testutil::CaptureStream err(2);
    EXPECT_FALSE(model.PrepareLattice());
    EXPECT_EQ(err.Text(),
              "VisualFileObj::Prepare. The model spans 70000 x 2 x 2 units, more than the lattice holds.\n");
    EXPECT_FALSE(model.IsPrepared());
}

TEST(Voxelizer, ModelWithANonFiniteCoordinateIsRefused)
{
    // Each model has one vertex the reader took as not a number or infinite;
    // the second leaves no finite coordinate along y at all.
    const struct {
        const char* obj;
        // The start of the expected message; vertices are numbered from 1 there, as in the faces
        // of an OBJ file.
        const char* message;
    } rows[] = {
        {"v 0 0 0\nv 5 nan 0\nv 0 5 0\nv 0 0 5\nf 1 2 3\nf 1 2 4\n", "Vertex 2"},
        {"v 0 nan 0\nf 1 1 1\n", "Vertex 1"},
        {"v 0 0 0\nv 4 4 4\nv -inf 0 1\nf 1 2 3\n", "Vertex 3"},
    };
    testutil::TempDir dir;
    for (const auto& r : rows) {
        const std::string name = dir.File("m.obj");
        ASSERT_TRUE(testutil::WriteFile(name, r.obj));
        VisualFileObj model;
        // Reading accepts such a coordinate; the refusal comes only from PrepareLattice.
        ASSERT_TRUE(model.Read(name));
        testutil::CaptureStream err(2);
        EXPECT_FALSE(model.PrepareLattice()) << r.obj;
        EXPECT_EQ(err.Text(),
                  std::string("VisualFileObj::Prepare. ") + r.message + " has a coordinate that is not finite.\n");
        EXPECT_FALSE(model.IsPrepared());
        EXPECT_EQ(model.GetIxyzSize(), 0u);
    }
}

// A window computes only its part of the lattice and keeps exactly the
// points the whole lattice has there, for closed meshes (crossings) and
// open ones (solid angles) alike.
TEST(Voxelizer, AWindowKeepsThePointsOfTheWholeLatticeThere)
{
    Mesh open = IcoSphere(9, 2, Vect3<double>(0.3, -0.2, 0.1));
    // One missing face leaves a rim, so the crossing count cannot be used for this model.
    open.f.pop_back();
    const struct {
        const char* what;
        Mesh mesh;
    } models[] = {{"closed sphere", IcoSphere(9, 2, Vect3<double>(0.3, -0.2, 0.1))},
                  {"torus", Torus(8, 3, 24, 12)},
                  {"open sphere", open}};
    // Each row is the lowest x, y, z and then the highest, both included. In turn: a block
    // reaching past the lattice along z, the sample of index 0 alone, an empty window (z from 2
    // down to 1) that must still succeed, and one that ends beyond the lattice along x.
    const int windows[][6] = {
        {-3, -2, -100, 4, 5, 100}, {0, 0, 0, 0, 0, 0}, {-100, -100, 2, 100, 100, 1}, {5, -9, -9, 40, 9, 9}};
    for (const auto& m : models) {
        VisualFileObj whole;
        m.mesh.Into(whole);
        ASSERT_TRUE(whole.PrepareLattice()) << m.what;
        for (const int* w : windows) {
            VisualFileObj part;
            m.mesh.Into(part);
            // The window is given in indices of the whole lattice, so its points keep the numbers
            // they have there instead of starting afresh.
            part.SetWindow(w, w + 3);
            ASSERT_TRUE(part.PrepareLattice()) << m.what;
            std::vector<Vect3<short>> expected;
            // Filtering keeps the order of the whole list, so the window has to deliver its points
            // in that order too.
            for (const Vect3<short>& p : Points(whole)) {
                bool in = true;
                for (int k = 0; k < 3; ++k) in = in && p.data[k] >= w[k] && p.data[k] <= w[k + 3];
                if (in) expected.push_back(p);
            }
            EXPECT_EQ(Points(part), expected) << m.what << " window " << w[0] << " " << w[3];
        }
    }
}

// The box put in after the first call changes nothing: the second call succeeds and the 27 = 3 x 3
// x 3 points of the first cube stay.
TEST(Voxelizer, PreparesOnce)
{
    VisualFileObj model;
    Cube(3).Into(model);
    ASSERT_TRUE(model.PrepareLattice());
    Box(Vect3<double>(10, 10, 10), Vect3<double>(20, 20, 20)).Into(model);
    EXPECT_TRUE(model.PrepareLattice());
    EXPECT_EQ(model.GetIxyzSize(), 27u);
}

// Writes the model's shape file; returns what went to standard error.
std::string WriteOnly(VisualFileObj& model, const std::string& path, bool& ok)
{
    testutil::CaptureStream err(2);
    // VoxlatWrite prepares the lattice itself if that has not been done, so the tests below call
    // it on a model just filled.
    ok = model.VoxlatWrite(path);
    return err.Text();
}

// Writes the model's shape file; returns the file and fills the listing.
std::string Write(VisualFileObj& model, const std::string& path, std::string& listing, bool& ok)
{
    listing = WriteOnly(model, path, ok);
    return testutil::ReadFile(path);
}

TEST(ShapeFile, CubeOfEdgeThree)
{
    testutil::TempDir dir;
    VisualFileObj model;
    Cube(3).Into(model);
    std::string listing;
    bool ok = false;
    const std::string file = Write(model, dir.File("cube.txt"), listing, ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(testutil::MatchesGolden(file, "mesh/cube3_shape.txt"));
    EXPECT_TRUE(testutil::MatchesGolden(listing, "mesh/cube3_listing.txt"));
    // A second file is the same, and the listing comes again.
    std::string again;
    EXPECT_TRUE(testutil::SameText(Write(model, dir.File("again.txt"), again, ok), file));
    EXPECT_TRUE(ok);
    // The lattice was already prepared for the second file, so an equal listing shows that it
    // belongs to the writing and not to the preparation.
    EXPECT_EQ(again, listing);
}

TEST(ShapeFile, SampleModel)
{
    testutil::TempDir dir;
    VisualFileObj model;
    ASSERT_TRUE(model.Read(DDA_SOURCE_DIR "/Misc/test.obj"));
    std::string listing;
    bool ok = false;
    const std::string file = Write(model, dir.File("frame.txt"), listing, ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(testutil::MatchesGolden(file, "mesh/frame_shape.txt"));
    // The listing counts from 0, the file's dipole lines from 1.
    EXPECT_EQ(listing.substr(0, 26), "      0    -3    -3    -1\n");
    EXPECT_NE(file.find("\n      1  -3  -3  -1 1 1 1\n"), std::string::npos);
    EXPECT_NE(file.find("\n    120   3   3   1 1 1 1\n"), std::string::npos);
}

// A model without points still gets a complete header with NAT 0 and counts as written. It is the
// meshvox program that ends with status 1 when there are no dipoles.
TEST(ShapeFile, EmptyModel)
{
    testutil::TempDir dir;
    VisualFileObj model;
    std::string listing;
    bool ok = false;
    const std::string file = Write(model, dir.File("empty.txt"), listing, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(listing, "");
    EXPECT_TRUE(testutil::SameText(
        file, ">PIPOBJ: point-in-polyhedron: NBX, NBY, NBZ=   0   0   0\n"
              "      0 = NAT\n"
              "   1.0000   0.0000   0.0000 = A_1 vector\n"
              "   0.0000   1.0000   0.0000 = A_2 vector\n"
              " 1.000000 1.000000 1.000000 = lattice spacings (d_x,d_y,d_z)/d\n"
              " 0.000000 0.000000 0.000000 = lattice offset x0(1-3) = (x_TF,y_TF,z_TF)/d for dipole 0 0 0\n"
              "     JA  IX  IY  IZ ICOMP(x,y,z)\n"));
}

// The two rows fail at different stages, which IsPrepared tells apart: a file that cannot be
// opened stops the work before the lattice is computed, a full device only shows when the text is
// written. Even an empty model has a header to write, so no mesh is needed.
TEST(ShapeFile, Failures)
{
    struct Row {
        const char* path;
        const char* message;
        bool prepared;
    };
    const std::vector<Row> rows = {
        {"/nonexistent/cube.txt", "Cannot open output file /nonexistent/cube.txt: No such file or directory.\n", false},
        {"/dev/full", "VisualFileObj::VoxlatWrite. Cannot write file /dev/full: No space left on device.\n", true},
    };
    for (const Row& r : rows) {
        // Not every system has this device; the row is left out where it is missing.
        if (std::string(r.path) == "/dev/full" && !testutil::FileExists("/dev/full")) continue;
        VisualFileObj model;
        // Starts as true, so that the false expected below can only come from the call.
        bool ok = true;
        EXPECT_EQ(WriteOnly(model, r.path, ok), r.message);
        EXPECT_FALSE(ok) << r.path;
        EXPECT_EQ(model.IsPrepared(), r.prepared) << r.path;
    }
}

} // namespace

// A model that lists every face m times gets the points of the sum over all
// its faces (sample by sample against that sum, samples on faces, edges and
// corners included) while the tests run over its distinct faces; faces
// repeated unevenly keep the plain path.
TEST(Voxelizer, RepeatedFacesCountAsTheyAreListed)
{
    struct Row {
        const char* what;
        Mesh mesh;
        // How many times the whole face list is put into the model.
        int repeats;
        size_t found; // FaceRepeats() after Prepare
    };
    // Faces on the sample planes x, y, z = 0 and +-1.1.
    const Mesh box = Box(Vect3<double>(-1.1, -1.1, -1.1), Vect3<double>(1.1, 1.1, 1.1));
    // With the list doubled, the added face occurs four times and the others twice. The counts
    // differ, so the expected FaceRepeats() is 1, although 2 divides them all.
    Mesh uneven = box;
    uneven.f.push_back(box.f[0]);
    const std::vector<Row> rows = {
        {"box on the samples, twice", box, 2, 2},
        {"box on the samples, three times", box, 3, 3},
        {"ball, four times", IcoSphere(4.3, 2, Vect3<double>(0.2, 0.1, 0)), 4, 4},
        {"box with one face more", uneven, 2, 1},
    };
    for (const Row& r : rows) {
        // The copies share one set of vertices. Odd copies start from another corner but go round
        // the same way, so they add to the sum; a copy with two corners swapped would cancel a
        // face instead.
        Mesh listed;
        listed.v = r.mesh.v;
        for (int k = 0; k < r.repeats; ++k)
            for (const auto& t : r.mesh.f)
                listed.f.push_back(k % 2 == 0 ? t : std::array<int, 3>{t[1], t[2], t[0]}); // from another corner
        for (bool solidAngleOnly : {false, true}) {
            VisualFileObj model;
            model.UseSolidAngleOnly(solidAngleOnly);
            listed.Into(model);
            ASSERT_TRUE(model.PrepareLattice()) << r.what;
            EXPECT_EQ(model.FaceRepeats(), r.found) << r.what;
            // The sum over every face as listed, at every sample.
            Vect3<double> lo = listed.v[0], hi = listed.v[0];
            for (const Vect3<double>& v : listed.v)
                for (size_t k = 0; k < 3; ++k) {
                    lo.data[k] = std::min(lo.data[k], v.data[k]);
                    hi.data[k] = std::max(hi.data[k], v.data[k]);
                }
            // The middle of the bounding box is the sample of index 0.
            const Vect3<double> centre = (lo + hi) * 0.5;
            // Lowest index for n samples: 3 gives -1 (-1 .. 1), 10 gives -4 (-4 .. 5). The cast
            // comes before the minus sign because negating an unsigned value would wrap round.
            auto first = [](size_t n) {
                return n % 2 == 1 ? -static_cast<long>(n / 2) : -static_cast<long>(n / 2) + 1;
            };
            std::vector<Vect3<short>> expected;
            std::vector<Vect3<double>> corners(3);
            for (long iz = first(model.nbz); iz < first(model.nbz) + static_cast<long>(model.nbz); ++iz)
                for (long iy = first(model.nby); iy < first(model.nby) + static_cast<long>(model.nby); ++iy)
                    for (long ix = first(model.nbx); ix < first(model.nbx) + static_cast<long>(model.nbx); ++ix) {
                        const Vect3<double> p(centre.data[0] + 1.1 * ix, centre.data[1] + 1.1 * iy,
                                              centre.data[2] + 1.1 * iz);
                        double total = 0;
                        for (const auto& t : listed.f) {
                            for (int k = 0; k < 3; ++k) corners[k] = listed.v[t[k]];
                            total += VisualFileObj::GeoPolygonSolidAngle3d(3, corners, p);
                        }
                        // The limit stays at 2 Pi however often the faces are listed, so repeats
                        // decide samples on the surface. From the middle of a box's edge the four
                        // faces not touching it cover a quarter of the sphere, Pi: listed twice
                        // they reach 2 Pi, right at the limit, three times 3 Pi, past it. Both
                        // signs count, as inward faces give a negative sum.
                        if (total > 2 * M_PI || total < -2 * M_PI)
                            expected.push_back(
                                Vect3<short>(static_cast<short>(ix), static_cast<short>(iy), static_cast<short>(iz)));
                    }
            std::vector<Vect3<short>> got = Points(model);
            auto less = [](const Vect3<short>& a, const Vect3<short>& b) {
                return std::lexicographical_compare(a.data, a.data + 3, b.data, b.data + 3);
            };
            // Sorted by x, then y, then z on both sides, so only the set of points is compared
            // here, not its order.
            std::sort(got.begin(), got.end(), less);
            std::sort(expected.begin(), expected.end(), less);
            EXPECT_EQ(got, expected) << r.what << (solidAngleOnly ? ", solid angles" : ", crossings");
            // Two empty lists would be equal as well; this keeps the comparison from passing
            // without any point.
            EXPECT_FALSE(expected.empty()) << r.what;
        }
    }
}
