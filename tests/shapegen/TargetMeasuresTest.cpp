// The derived numbers of the info operation, against closed forms and
// against a direct computation over the points.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Messages.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/TargetMeasures.h"
#include "tests/shapegen/TargetFixture.h"
#include "tests/util/TestUtil.h"

namespace {

std::unique_ptr<ConstructTarget> Completed(const std::string& text, double limit)
{
    testutil::CaptureStream quiet(2);
    auto t = std::make_unique<ConstructTarget>(nullptr, Vect3<double>(-limit, -limit, -limit),
                                               Vect3<double>(limit, limit, limit));
    EXPECT_TRUE(t->FromString(text)) << text;
    EXPECT_TRUE(t->Build()) << text;
    t->PostBuild();
    return t;
}

TargetMeasures Measured(const AbstractTarget& t, MeasureRequest request = MeasureRequest())
{
    TargetMeasures m;
    EXPECT_TRUE(MeasureTarget(t, request, m));
    return m;
}

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// Each body with its closed forms: volume V, radius of gyration, the
// principal moments at unit density (ascending), the shadow along z and the
// surface area S.
struct ClosedForm {
    const char* what;
    const char* text;
    double volume, gyration, moments[3], shadowZ, surface;
    double surfaceTolerance; // 0: not compared (the smoothing rounds a box's edges)
    double faces;            // the exposed faces' area over S: 1.5 for a ball, 4/pi on a cylinder's side
    bool convex;             // a body of cells that is convex itself: its mean shadow is S / 4
};

TEST(TargetMeasures, ClosedForms)
{
    const double pi = std::acos(-1.0);
    const double r = 20.0, l = 40.0;
    const double ball = 4.0 / 3.0 * pi * r * r * r, rod = pi * r * r * l;
    const double a = 11, b = 7, c = 5, brick = a * b * c;
    const std::vector<ClosedForm> rows = {
        {"ball of radius 20",
         "Ellipsoid(z,20,20,20,0);",
         ball,
         std::sqrt(0.6) * r,
         {0.4 * ball * r * r, 0.4 * ball * r * r, 0.4 * ball * r * r},
         pi * r * r,
         4 * pi * r * r,
         0.03,
         1.5,
         false},
        {"cylinder of radius 20, length 40 along z",
         "Cylinder(z,40,20,20);",
         rod,
         std::sqrt(r * r / 2 + l * l / 12),
         {rod * r * r / 2, rod * (r * r / 4 + l * l / 12), rod * (r * r / 4 + l * l / 12)},
         pi * r * r,
         2 * pi * r * r + 2 * pi * r * l,
         0.03,
         (8 * r * l + 2 * pi * r * r) / (2 * pi * r * r + 2 * pi * r * l),
         false},
        // A box of 11 x 7 x 5 cells: every number but the smoothed surface is exact.
        {"box of 11 x 7 x 5 cells",
         "Brick(z,11,7,5,0);",
         brick,
         std::sqrt((a * a + b * b + c * c) / 12),
         {brick * (b * b + c * c) / 12, brick * (a * a + c * c) / 12, brick * (a * a + b * b) / 12},
         a * b,
         2 * (a * b + b * c + a * c),
         0,
         1,
         true},
    };
    for (const ClosedForm& row : rows) {
        SCOPED_TRACE(row.what);
        const auto t = Completed(row.text, 50);
        const TargetMeasures m = Measured(*t);
        EXPECT_LT(Relative(m.volume, row.volume), 0.01) << m.volume;
        EXPECT_LT(Relative(m.gyration, row.gyration), 0.01) << m.gyration;
        for (size_t k = 0; k < 3; ++k) EXPECT_LT(Relative(m.moments[k], row.moments[k]), 0.01) << k;
        EXPECT_LT(Relative(m.axisShadows[2], row.shadowZ), 0.01) << m.axisShadows[2];
        if (row.surfaceTolerance > 0) {
            EXPECT_LT(Relative(m.smoothArea, row.surface), row.surfaceTolerance) << m.smoothArea;
        }
        if (row.convex) {
            EXPECT_LT(Relative(m.meanShadow, row.surface / 4), 0.02) << m.meanShadow;
        }
        EXPECT_LT(Relative(m.exposedArea / row.surface, row.faces), 0.03) << m.exposedArea;
        // The union of cells sticks out past a smooth body along slanted
        // directions, never less than its shadow along the axes.
        EXPECT_GE(m.meanShadow, 0.99 * std::fmin(m.axisShadows[0], m.axisShadows[2]));
    }
}

// The shadow of a 7 x 7 x 7 cube along u is 49 (|ux| + |uy| + |uz|); along an
// axis the raster counts exactly the occupied columns. (A pixel is 1/56 of
// the cube's side.)
TEST(TargetMeasures, ShadowAlongDirections)
{
    const auto cube = Completed("Brick(z,7,7,7,0);", 20);
    const std::vector<Vect3<double>> directions = {{0, 0, 1}, {1, 0, 0},        {1, 1, 0},
                                                   {1, 1, 1}, {0.3, -0.5, 0.8}, {-2, 1, 0.25}};
    for (const Vect3<double>& u : directions) {
        const Vect3<double> n = u / u.Mod();
        const double expected = 49 * (std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]));
        EXPECT_LT(Relative(ShadowArea(*cube, u), expected), 0.015) << u[0] << " " << u[1] << " " << u[2];
    }
    EXPECT_DOUBLE_EQ(ShadowArea(*cube, Vect3<double>(0, 0, 1)), 49.0);

    // A shape with holes along z: a ring's shadow is its columns, from any side.
    const auto ring = Completed("Cylinder(z,4,10,10) AND NOT Cylinder(z,6,5,5);", 20);
    MeasureRequest request;
    request.directions = {{0, 0, -3}, {1, 0, 0}};
    const TargetMeasures m = Measured(*ring, request);
    ASSERT_EQ(m.shadows.size(), 2u);
    EXPECT_EQ(m.shadows[0].direction, Vect3<double>(0, 0, -1));
    EXPECT_DOUBLE_EQ(m.shadows[0].area, m.axisShadows[2]);
    EXPECT_DOUBLE_EQ(m.shadows[1].area, m.axisShadows[0]);
}

// An irregular hand-made body with compositions on three axes, measured
// against sums over its points.
TEST(TargetMeasures, DirectComputationOverThePoints)
{
    HandTarget t;
    const short points[][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 0, 1}, {3, 3, 3}};
    for (const auto& p : points) t.Add(p[0], p[1], p[2], 1, p[0] == 0 ? 2 : 1, p[2] == 3 ? 3 : 1);
    t.Complete();
    t.Dx().Set(1.0, 2.0, 0.5);
    const TargetMeasures m = Measured(t);
    const size_t n = sizeof(points) / sizeof(points[0]);
    ASSERT_EQ(m.info.dipoles, n);
    EXPECT_DOUBLE_EQ(m.cellVolume, 1.0);
    EXPECT_DOUBLE_EQ(m.volume, 7.0);
    ASSERT_EQ(m.compositions.size(), 3u);
    EXPECT_EQ(m.compositions[0].dipoles, 7u); // index 1 on some axis of every dipole
    EXPECT_EQ(m.compositions[1].dipoles, 4u);
    EXPECT_EQ(m.compositions[2].dipoles, 1u);
    Vect3<double> c(0, 0, 0);
    std::vector<Vect3<double>> r;
    for (size_t i = 0; i < n; ++i) {
        const Vect3<short int> p = t.GetIxyz(i);
        r.emplace_back((t.X0()[0] + p[0]) * 1.0, (t.X0()[1] + p[1]) * 2.0, (t.X0()[2] + p[2]) * 0.5);
        c += r.back();
    }
    c /= static_cast<double>(n);
    double second = 0;
    for (const Vect3<double>& v : r) second += (v - c).ModSquared();
    const double gyration = std::sqrt(second / n + (1.0 + 4.0 + 0.25) / 12);
    EXPECT_NEAR(m.gyration, gyration, 1e-12);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(m.centroid[k], c[k], 1e-12);
    // The trace of the inertia tensor is twice the second moment.
    EXPECT_NEAR(m.moments[0] + m.moments[1] + m.moments[2], 2 * gyration * gyration * m.volume, 1e-9);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(m.axes[i].Mod(), 1.0, 1e-12);
        for (size_t j = i + 1; j < 3; ++j) EXPECT_NEAR(m.axes[i].Scalar(m.axes[j]), 0.0, 1e-12);
    }
    // Columns: along x the (y, z) pairs (0,0) (1,0) (2,0) (0,1) (3,3), each a face of 2 x 0.5.
    EXPECT_DOUBLE_EQ(m.axisShadows[0], 5 * 1.0);
    EXPECT_DOUBLE_EQ(m.axisShadows[1], 5 * 0.5);
    EXPECT_DOUBLE_EQ(m.axisShadows[2], 6 * 2.0);
    size_t xFaces = 0, yFaces = 0, zFaces = 0;
    for (const auto& p : points)
        for (int s = -1; s <= 1; s += 2)
            for (int axis = 0; axis < 3; ++axis) {
                short q[3] = {p[0], p[1], p[2]};
                q[axis] = static_cast<short>(q[axis] + s);
                bool occupied = false;
                for (const auto& o : points) occupied = occupied || (o[0] == q[0] && o[1] == q[1] && o[2] == q[2]);
                if (!occupied) ++(axis == 0 ? xFaces : axis == 1 ? yFaces : zFaces);
            }
    EXPECT_DOUBLE_EQ(m.exposedArea, xFaces * 1.0 + yFaces * 0.5 + zFaces * 2.0);
}

TEST(TargetMeasures, DipoleSizeFromAVolumeAndItsMkd)
{
    const auto t = Completed("Ellipsoid(z,2,2,2,0);", 5); // 33 dipoles
    MeasureRequest request;
    request.volume = 33e-3;
    request.wavelength = 0.5;
    request.indices = {{1.5, 0.0}};
    request.shadows = false;
    TargetMeasures m = Measured(*t, request);
    EXPECT_TRUE(m.sized);
    EXPECT_EQ(m.sizedBy, "volume");
    EXPECT_NEAR(m.sizing.dipoleSize, 0.1, 1e-15);
    EXPECT_NEAR(m.sizing.mkd, 2 * std::acos(-1.0) * 1.5 * 0.1 / 0.5, 1e-12);
    EXPECT_FALSE(m.hasShadows);
    request = MeasureRequest();
    request.equivalentRadius = std::cbrt(3 * 33e-3 / (4 * std::acos(-1.0)));
    m = Measured(*t, request);
    EXPECT_EQ(m.sizedBy, "equivalent radius");
    EXPECT_NEAR(m.sizing.dipoleSize, 0.1, 1e-15);
    EXPECT_NEAR(m.sizing.radius, request.equivalentRadius, 1e-15);
}

TEST(TargetMeasures, InconsistentRequestsAreRefused)
{
    const auto t = Completed("Brick(z,1,1,1,0);", 5);
    struct Row {
        const char* what;
        MeasureRequest request;
        const char* message;
    };
    std::vector<Row> rows(5);
    rows[0] = {"two sizes", {}, "Give one of a dipole size, a volume and an equivalent radius.\n"};
    rows[0].request.dipoleSize = 1;
    rows[0].request.volume = 1;
    rows[1] = {"negative volume", {}, "Dipole size, volume, equivalent radius and wavelength must be positive.\n"};
    rows[1].request.volume = -1;
    rows[2] = {
        "wavelength without a size", {}, "A wavelength needs a dipole size, a volume or an equivalent radius.\n"};
    rows[2].request.wavelength = 1;
    rows[3] = {"index without a wavelength", {}, "Refractive indices need a wavelength.\n"};
    rows[3].request.dipoleSize = 1;
    rows[3].request.indices = {{1.5, 0}};
    rows[4] = {"zero direction", {}, "A shadow direction must be a nonzero, finite vector.\n"};
    rows[4].request.directions = {{0, 0, 0}};
    for (const Row& row : rows) {
        MessageCopy said;
        TargetMeasures m;
        testutil::CaptureStream quiet(2);
        EXPECT_FALSE(MeasureTarget(*t, row.request, m)) << row.what;
        EXPECT_EQ(said.Text(), row.message) << row.what;
    }
}

TEST(TargetMeasures, JsonHoldsOnlyFiniteNumbers)
{
    const auto t = Completed("Brick(z,1,1,1,0);", 5);
    TargetMeasures m = Measured(*t);
    m.gyration = std::numeric_limits<double>::quiet_NaN();
    m.smoothArea = HUGE_VAL;
    const std::string json = InfoJson(m);
    EXPECT_NE(json.find("\"radius_of_gyration\": null,\n"), std::string::npos) << json;
    EXPECT_NE(json.find("\"surface_area\": null\n}\n"), std::string::npos) << json;
    EXPECT_EQ(json.find("nan"), std::string::npos);
    EXPECT_EQ(json.find("inf"), std::string::npos);
}

} // namespace

// Beyond the budget of cell projections the shadows are left out, and the
// reports say so.
TEST(TargetMeasures, ShadowsBeyondTheBudgetAreLeftOut)
{
    const auto t = Completed("Brick(z,3,3,3,0);", 5); // 27 cells, 26 of them exposed
    MeasureRequest request;
    request.shadowBudget = 26 * 128 - 1;
    TargetMeasures m = Measured(*t, request);
    EXPECT_TRUE(m.shadowsSkipped);
    EXPECT_FALSE(m.hasShadows);
    EXPECT_EQ(m.exposedCells, 26u);
    EXPECT_NE(InfoText(m).find("shadow       not rasterized: 26 exposed cells take more than 3327 cell projections "
                               "(give --all-shadows)\n"),
              std::string::npos)
        << InfoText(m);
    EXPECT_NE(InfoJson(m).find("\"projected_area_mean\": null,"), std::string::npos);
    request.shadowBudget = 26 * 128;
    m = Measured(*t, request);
    EXPECT_FALSE(m.shadowsSkipped);
    EXPECT_TRUE(m.hasShadows);
}
