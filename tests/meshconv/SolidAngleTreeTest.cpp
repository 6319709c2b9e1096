#include <array>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshconv/SolidAngleTree.h"
#include "meshconv/VisualFileObj.h"
#include "tests/meshconv/MeshModels.h"

namespace {

Mesh Without(const Mesh& m, bool (*drop)(const Mesh&, const std::array<int, 3>&, size_t))
{
    Mesh out;
    out.v = m.v;
    for (size_t i = 0; i < m.f.size(); ++i)
        if (!drop(m, m.f[i], i)) out.f.push_back(m.f[i]);
    return out;
}

// Open meshes; the cube's samples lie on its faces x = 6.6 and y = 6.6 (six
// samples along an axis, at 1.1 to 6.6), the soup's on some triangles' plane.
struct OpenCase {
    std::string name;
    Mesh mesh;
};

std::vector<OpenCase> OpenMeshes()
{
    std::vector<OpenCase> cases;
    // The upper half of a sphere, with the equator's faces kept.
    cases.push_back({"hemisphere shell", Without(IcoSphere(6.05, 3, Vect3<double>(0, 0, 0)),
                                                 [](const Mesh& m, const std::array<int, 3>& t, size_t) {
                                                     return m.v[t[0]].data[2] < -0.5 && m.v[t[1]].data[2] < -0.5 &&
                                                            m.v[t[2]].data[2] < -0.5;
                                                 })});
    // A cube without its top.
    Mesh box = Box(Vect3<double>(0, 0, 0), Vect3<double>(6.6, 6.6, 6.6));
    Mesh topless;
    topless.v = box.v;
    for (const auto& t : box.f) {
        bool top = true;
        for (int k = 0; k < 3; ++k)
            if (box.v[t[k]].data[2] < 6.6) top = false;
        if (!top) topless.f.push_back(t);
    }
    cases.push_back({"cube with a missing face", topless});
    // A torus with every seventh face gone.
    cases.push_back({"torus with holes", Without(Torus(6, 2.5, 24, 12), [](const Mesh&, const std::array<int, 3>&,
                                                                           size_t i) { return i % 7 == 3; })});
    // Two overlapping spheres, one turned, one with a cap gone: windings
    // of -1, 0, 1 and open rims.
    Mesh pair = IcoSphere(5, 2, Vect3<double>(0, 0, 0));
    pair.Add(Without(IcoSphere(4, 2, Vect3<double>(3.3, 0, 0)).Turned(),
                     [](const Mesh& m, const std::array<int, 3>& t, size_t) { return m.v[t[0]].data[1] > 2.5; }));
    cases.push_back({"overlapping spheres", pair});
    // A soup of random triangles, some on sample planes.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-6, 6);
    Mesh soup;
    for (int i = 0; i < 300; ++i) {
        for (int k = 0; k < 3; ++k) {
            Vect3<double> q(u(rng), u(rng), u(rng));
            if (i % 5 == 0) q.data[2] = 1.1; // the plane of a layer of samples
            soup.v.push_back(q);
        }
        soup.f.push_back({3 * i, 3 * i + 1, 3 * i + 2});
    }
    // Two corners of no face fix the box: 13 samples an axis, at 1.1 j.
    soup.v.push_back(Vect3<double>(-6.6, -6.6, -6.6));
    soup.v.push_back(Vect3<double>(6.6, 6.6, 6.6));
    cases.push_back({"random soup", soup});
    return cases;
}

std::vector<Vect3<short>> Points(const VisualFile& model)
{
    std::vector<Vect3<short>> p;
    for (size_t i = 0; i < model.GetIxyzSize(); ++i) p.push_back(model.Ixyz(i));
    return p;
}

TEST(SolidAngleTree, OpenMeshesGiveTheDipolesOfTheExactSum)
{
    for (const OpenCase& c : OpenMeshes()) {
        VisualFileObj exact, fast;
        exact.UseSolidAngleOnly(true);
        c.mesh.Into(exact);
        c.mesh.Into(fast);
        ASSERT_TRUE(exact.PrepareLattice()) << c.name;
        ASSERT_TRUE(fast.PrepareLattice()) << c.name;
        EXPECT_FALSE(fast.PreparedByCrossings()) << c.name;
        EXPECT_GT(exact.GetIxyzSize(), 0u) << c.name;
        EXPECT_EQ(Points(fast), Points(exact)) << c.name;
        EXPECT_EQ(fast.SamplesBySolidAngle(), fast.nbx * fast.nby * fast.nbz) << c.name;
        // The bounds settle most samples without the sum over every face.
        EXPECT_LT(fast.SamplesByExactSum() * 4, fast.SamplesBySolidAngle()) << c.name;
    }
}

// Points on faces, edges and corners and just off them, and points around
// the rims, decided by the tree as the exact sum decides them.
TEST(SolidAngleTree, PointsOnAndNearFacesDecideAsTheExactSum)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    for (const OpenCase& c : OpenMeshes()) {
        VisualFileObj model;
        c.mesh.Into(model);
        std::vector<Vect3<double>> corners;
        for (const auto& t : c.mesh.f)
            for (int k = 0; k < 3; ++k) corners.push_back(c.mesh.v[t[k]]);
        SolidAngleTree tree;
        tree.Build(corners, c.mesh.f.size());
        size_t decided = 0, tried = 0;
        for (size_t i = 0; i < c.mesh.f.size(); i += 3) {
            const auto& t = c.mesh.f[i];
            const Vect3<double> a = c.mesh.v[t[0]], b = c.mesh.v[t[1]], d = c.mesh.v[t[2]];
            Vect3<double> n = (b - a) * (d - a);
            n /= std::sqrt(n.ModSquared());
            const double s = u(rng), w = u(rng) * (1 - s);
            const Vect3<double> on = a + (b - a) * s + (d - a) * w;
            for (const Vect3<double>& p : {on, a, (a + b) * 0.5, on + n * 1e-12, on - n * 1e-9, on + n * 1e-3,
                                           on - n * 0.3, a + (a - d) * 1e-7}) {
                const SolidAngleTree::Answer answer = tree.Classify(p);
                ++tried;
                if (answer == SolidAngleTree::Undecided) continue;
                ++decided;
                EXPECT_EQ(answer == SolidAngleTree::Inside, model.PolyhedronContainsPoint3d(p))
                    << c.name << ", face " << i << " at " << p.data[0] << " " << p.data[1] << " " << p.data[2];
            }
        }
        EXPECT_GT(decided, tried / 2) << c.name;
    }
}

TEST(SolidAngleTree, NoFaceIsOutside)
{
    SolidAngleTree tree;
    tree.Build({}, 0);
    EXPECT_EQ(tree.Classify(Vect3<double>(0, 0, 0)), SolidAngleTree::Outside);
}

} // namespace
