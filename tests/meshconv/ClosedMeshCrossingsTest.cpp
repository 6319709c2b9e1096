#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshconv/VisualFileObj.h"
#include "tests/meshconv/MeshModels.h"
#include "tests/util/TestUtil.h"

namespace {

struct Lattice {
    std::vector<Vect3<short>> points;
    bool byCrossings;
    size_t samples;
    size_t bySolidAngle;
};

Lattice Prepare(const Mesh& mesh, bool solidAngleOnly)
{
    VisualFileObj model;
    model.UseSolidAngleOnly(solidAngleOnly);
    mesh.Into(model);
    EXPECT_TRUE(model.PrepareLattice());
    Lattice l;
    for (size_t i = 0; i < model.GetIxyzSize(); ++i) l.points.push_back(model.Ixyz(i));
    l.byCrossings = model.PreparedByCrossings();
    l.samples = model.nbx * model.nby * model.nbz;
    l.bySolidAngle = model.SamplesBySolidAngle();
    return l;
}

// The crossing count must give exactly the points of the solid-angle sum.
// The sum settles only the samples on or next to the surface: on these
// models no more than a tenth of them unless said otherwise.
void ExpectSamePoints(const Mesh& mesh, const std::string& what, double share = 0.1)
{
    const Lattice fast = Prepare(mesh, false);
    const Lattice reference = Prepare(mesh, true);
    EXPECT_TRUE(fast.byCrossings) << what;
    EXPECT_LE(static_cast<double>(fast.bySolidAngle), share * static_cast<double>(fast.samples)) << what;
    EXPECT_FALSE(reference.byCrossings) << what;
    EXPECT_EQ(reference.bySolidAngle, reference.samples) << what;
    EXPECT_FALSE(reference.points.empty()) << what;
    EXPECT_EQ(fast.points.size(), reference.points.size()) << what;
    EXPECT_TRUE(fast.points == reference.points) << what;
}

struct Model {
    const char* name;
    Mesh mesh;
};

std::vector<Model> ClosedModels()
{
    Mesh twoShells = IcoSphere(4, 1, Vect3<double>(-5, 0, 0));
    twoShells.Add(IcoSphere(3, 1, Vect3<double>(5, 1, 0)));
    Mesh shellInShell = IcoSphere(7, 1, Vect3<double>(0, 0, 0)); // a hollow ball: the inner shell turned inward
    shellInShell.Add(IcoSphere(4, 1, Vect3<double>(0.5, 0, 0)).Turned());
    return {
        {"sphere", IcoSphere(6, 1, Vect3<double>(0, 0, 0))},
        {"sphere turned inward", IcoSphere(6, 1, Vect3<double>(0, 0, 0)).Turned()},
        {"torus", Torus(6, 2.5, 16, 8)},
        {"two shells", twoShells},
        {"hollow ball", shellInShell},
        {"box", Box(Vect3<double>(0, 0, 0), Vect3<double>(9, 7, 5))},
    };
}

TEST(ClosedMeshCrossings, SamePointsAsTheSolidAngleSum)
{
    for (const Model& m : ClosedModels()) ExpectSamePoints(m.mesh, m.name);
}

TEST(ClosedMeshCrossings, SamePointsUnderRandomRotationsAndScales)
{
    std::mt19937 rng(20261222);
    for (const Model& m : ClosedModels())
        for (int i = 0; i < 3; ++i)
            ExpectSamePoints(RandomlyPlaced(m.mesh, rng, 0.6, 1.3),
                             std::string(m.name) + ", placement " + std::to_string(i));
}

TEST(ClosedMeshCrossings, RowsThroughEdgesAndSamplesOnFaces)
{
    // Axis-aligned models put rows through edges and vertices and samples on
    // faces; those are settled by the solid-angle sum.
    ExpectSamePoints(Cube(10), "cube of edge 10");
    ExpectSamePoints(Cube(10).Turned(), "cube of edge 10, turned");
    // 25 of its 120 samples lie on its faces x = 3.3 and y = 4.4, and the
    // rows along those faces reach 20 more.
    ExpectSamePoints(Box(Vect3<double>(-1.1, -2.2, 0), Vect3<double>(3.3, 4.4, 5.5)), "box on sample planes",
                     45.0 / 120.0);
    // The rows at y = +-3.3, z = 0 touch the inner rim of this torus at a
    // vertex, where the surface folds over as seen along x: the samples there
    // lie on the surface with no crossing next to them. Half of its rows run
    // in the planes of its rings of vertices (z = 0 and 2.2).
    ExpectSamePoints(Torus(5.5, 2.2, 8, 4), "coarse torus touching samples at its inner rim", 0.4);
    VisualFileObj model;
    ASSERT_TRUE(model.Read(DDA_SOURCE_DIR "/Misc/test.obj"));
    Mesh frame;
    for (const auto& v : model.cor3) frame.v.push_back(v->value);
    for (const auto& f : model.face)
        frame.f.push_back({static_cast<int>(f->value.data[0]), static_cast<int>(f->value.data[1]),
                           static_cast<int>(f->value.data[2])});
    ExpectSamePoints(frame, "sample frame with quads");
}

TEST(ClosedMeshCrossings, VerticesOfEqualCoordinatesAreJoined)
{
    // Every triangle with corners of its own, as models converted from
    // triangle soups come; and zero-area triangles that add nothing.
    const Mesh sphere = IcoSphere(5, 2, Vect3<double>(0, 0, 0));
    Mesh soup;
    for (const auto& t : sphere.f) {
        const int base = static_cast<int>(soup.v.size());
        for (int k = 0; k < 3; ++k) soup.v.push_back(sphere.v[t[k]]);
        soup.f.push_back({base, base + 1, base + 2});
    }
    soup.f.push_back({0, 0, 1});
    ExpectSamePoints(soup, "triangle soup");
}

TEST(ClosedMeshCrossings, OtherMeshesKeepTheSolidAngleSum)
{
    const Mesh sphere = IcoSphere(6, 1, Vect3<double>(0, 0, 0));
    Mesh open = sphere;
    open.f.pop_back();
    Mesh oneTurned = sphere;
    std::swap(oneTurned.f[7][1], oneTurned.f[7][2]);
    Mesh doubled = sphere; // every edge used twice the same way
    doubled.Add(IcoSphere(3, 1, Vect3<double>(0, 0, 0)));
    for (auto& t : doubled.f)
        for (int& c : t)
            if (c >= static_cast<int>(sphere.v.size())) c -= static_cast<int>(sphere.v.size());
    Mesh touching = Box(Vect3<double>(0, 0, 0), Vect3<double>(5, 5, 5)); // two boxes sharing an edge
    touching.Add(Box(Vect3<double>(5, 5, 0), Vect3<double>(10, 10, 5)));
    const std::vector<Model> rows = {{"open", open}, {"one face turned", oneTurned}, {"edge of four faces", touching}};
    for (const Model& m : rows) {
        const Lattice fast = Prepare(m.mesh, false);
        const Lattice reference = Prepare(m.mesh, true);
        EXPECT_FALSE(fast.byCrossings) << m.name;
        EXPECT_TRUE(fast.points == reference.points) << m.name;
    }
    // A mesh that lists every face twice is counted over its distinct
    // faces, which close the sphere.
    const Lattice twice = Prepare(doubled, false);
    EXPECT_TRUE(twice.byCrossings);
    EXPECT_TRUE(twice.points == Prepare(sphere, false).points);
}

} // namespace
