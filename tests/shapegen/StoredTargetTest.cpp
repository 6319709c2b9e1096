// A target read back from a shape file, or taken from a voxelized model: the
// dipoles stay where they were stored and the completion builds the box and
// the occupancy map around them.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshconv/VisualFileObj.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/StoredTarget.h"
#include "tests/util/TestUtil.h"

namespace {

// Copies the map, one byte per cell of the box, so that two targets compare whole with ==. The
// arrays must exist, so call it after PostBuild.
std::vector<unsigned char> Occupancy(AbstractTarget& t)
{
    return std::vector<unsigned char>(t.Iocc(), t.Iocc() + t.Nat());
}

// A completed target, one figure away from the origin so
// that the shift and the offset are not trivial.
void BuildCompleted(ConstructTarget& t)
{
    // A failing ASSERT returns from this helper only; the calling test runs on with a target that
    // is not built.
    ASSERT_TRUE(t.FromString(std::string("Ellipsoid(z,5,4,3,0)&ShiftA(3,2,1) OR Brick(x,3,3,3,0)&Compose(2,2,2);")));
    ASSERT_TRUE(t.Build());
    t.PostBuild();
}

} // namespace

// Goes the whole way round: build, complete, save, read, complete again. Dipoles are compared by
// index, so their order must survive as well as their values.
TEST(StoredTarget, ReadsBackACompletedTargetAsItWasSaved)
{
    testutil::TempDir dir;
    ConstructTarget built(nullptr, Vect3<double>(-16, -16, -16), Vect3<double>(16, 16, 16));
    BuildCompleted(built);
    built.X0().Set(0.5, -2.0, 7.25); // any offset the file carries comes back
    ASSERT_TRUE(built.Save(dir.File("t.out").c_str()));

    StoredTarget stored;
    ASSERT_TRUE(stored.FromFile(dir.File("t.out")));
    ASSERT_TRUE(stored.Build());
    stored.PostBuild();

    // Must stop the test on a mismatch, because the loop indexes both lists up to the size of the
    // built one.
    ASSERT_EQ(stored.Dipoles().size(), built.Dipoles().size());
    for (size_t i = 0; i < built.Dipoles().size(); ++i) {
        EXPECT_EQ(stored.GetIxyz(i), built.GetIxyz(i)) << i;
        EXPECT_EQ(stored.GetIcomp(i), built.GetIcomp(i)) << i;
    }
    // Exact comparison of doubles that went through text works here because 0.5, -2 and 7.25 are
    // exact in binary and need no more than the six decimals written.
    EXPECT_EQ(stored.X0(), built.X0());
    EXPECT_EQ(stored.A1(), built.A1());
    EXPECT_EQ(stored.Dx(), built.Dx());
    EXPECT_EQ(stored.Nx(), built.Nx());
    EXPECT_EQ(stored.Ny(), built.Ny());
    EXPECT_EQ(stored.Nz(), built.Nz());
    EXPECT_EQ(stored.Nat0(), built.Nat0());
    // The left operand of OR gives every dipole its composition: one index
    // is stored, though the string names two.
    EXPECT_EQ(stored.NcompNeed(), 1);
    EXPECT_EQ(Occupancy(stored), Occupancy(built));
    EXPECT_EQ(stored.Receipt(), dir.File("t.out"));
}

// The file is written by hand with bare numbers in the header, without the labels that Save adds.
// Each dipole line holds a running number, x y z, three composition indices and the angle index.
TEST(StoredTarget, KeepsPointsBelowTheFirstCellAndMapsThemFromTheBoxCorner)
{
    testutil::TempDir dir;
    ASSERT_TRUE(testutil::WriteFile(dir.File("s.out"), ">\n2 = NAT\n1 0 0\n0 1 0\n1 1 1\n0 0 0\nJA\n"
                                                       "0 -2 0 3 1 2 1 -1\n1 1 1 1 1 1 1 -1\n"));
    StoredTarget t;
    ASSERT_TRUE(t.FromFile(dir.File("s.out")));
    t.PostBuild();
    EXPECT_EQ(t.GetIxyz(0), Vect3<short int>(-2, 0, 3));
    // Box x -2..1 (4), y 0..1 (2), z 1..3 (3) with the cell (1, 1, 1).
    EXPECT_EQ(t.Nx(), 4);
    EXPECT_EQ(t.Ny(), 2);
    EXPECT_EQ(t.Nz(), 3);
    // The first dipole has the compositions 1 2 1, which differ between the axes; the highest
    // index in use is 2.
    EXPECT_EQ(t.Ianiso(), TargetIsAnisotropic);
    EXPECT_EQ(t.NcompNeed(), 2);
    // 4 * 2 * 3 = 24 cells, z fastest, counted from the box corner (-2, 0, 1). The point (-2, 0,
    // 3) is 2 steps up in z, so cell 2; (1, 1, 1) is 3 steps in x and 1 in y, so (3 * 2 + 1) * 3 =
    // 21.
    std::vector<unsigned char> expected(24, 0);
    expected[(0 * 2 + 0) * 3 + 2] = 1; // (-2, 0, 3)
    expected[(3 * 2 + 1) * 3 + 0] = 1; // (1, 1, 1)
    EXPECT_EQ(Occupancy(t), expected);
}

TEST(StoredTarget, RefusesAFileThatMakesNoTarget)
{
    testutil::TempDir dir;
    // Each x fits a short, but together they span 64001 cells, more than a short can count.
    ASSERT_TRUE(testutil::WriteFile(dir.File("wide.out"), ">\n2 = NAT\n1 0 0\n0 1 0\n1 1 1\n0 0 0\nJA\n"
                                                          "0 -32000 1 1 1 1 1 -1\n1 32000 1 1 1 1 1 -1\n"));
    const struct {
        std::string file;
        std::string message;
    } rows[] = {
        {"/nonexistent/t.out", "FromFile::Load. Cannot open file /nonexistent/t.out.\n"},
        {dir.File("wide.out"),
         "StoredTarget::FromFile. The dipoles of file " + dir.File("wide.out") + " do not fit a target.\n"},
    };
    for (const auto& row : rows) {
        StoredTarget t;
        testutil::CaptureStream err(2);
        EXPECT_FALSE(t.FromFile(row.file)) << row.file;
        EXPECT_EQ(err.Text(), row.message);
        // A refused file leaves nothing behind: Build fails too and the list of dipoles stays
        // empty.
        EXPECT_FALSE(t.Build());
        EXPECT_TRUE(t.Dipoles().empty());
    }
}

// Text is no way to a stored target: a file name given as text is not read.
TEST(StoredTarget, IsNotMadeFromText)
{
    testutil::TempDir dir;
    ASSERT_TRUE(testutil::WriteFile(dir.File("s.out"), ">\n1 = NAT\n1 0 0\n0 1 0\n1 1 1\n0 0 0\nJA\n"
                                                       "0 1 1 1 1 1 1 -1\n"));
    StoredTarget t;
    testutil::CaptureStream err(2);
    EXPECT_FALSE(t.FromString(dir.File("s.out")));
    EXPECT_EQ(err.Text(), "StoredTarget::FromString. A stored target is read from a file, a model or given "
                          "dipoles, not from text.\n");
    EXPECT_FALSE(t.Build());
    EXPECT_TRUE(t.Dipoles().empty());
    // The receipt stays empty as well, whereas reading by FromFile sets it to the path.
    EXPECT_EQ(t.Receipt(), "");
}

TEST(StoredTarget, TakesTheLatticeOfAModelInPointOrder)
{
    VisualFileObj model;
    // The path starts from the source folder, a macro set at compile time, so the test does not
    // depend on the working directory.
    ASSERT_TRUE(model.Read(std::string(DDA_SOURCE_DIR) + "/Misc/test.obj"));
    StoredTarget t;
    ASSERT_TRUE(t.FromVisualFile(model));
    ASSERT_EQ(t.Dipoles().size(), model.GetIxyzSize());
    // With no dipoles both loops below would run zero times and the test would pass without
    // checking anything.
    ASSERT_FALSE(t.Dipoles().empty());
    // The comparison is strict, so it also shows that no point occurs twice.
    for (size_t i = 1; i < t.Dipoles().size(); ++i) EXPECT_TRUE(t.Dipoles()[i - 1] < t.Dipoles()[i]) << i;
    for (size_t i = 0; i < model.GetIxyzSize(); ++i) {
        // The model may list its points in another order than the target, so each is looked up by
        // its point. An index below the size means it was found, and this is asserted before the
        // index is used.
        const size_t k = t.GetDipoleIndex(model.Ixyz(i));
        ASSERT_LT(k, t.Dipoles().size()) << i;
        EXPECT_EQ(t.GetIcomp(k), Vect3<unsigned char>(1, 1, 1));
        EXPECT_EQ(t.GetAngleIndex(k), -1);
    }
}

TEST(StoredTarget, TakesGivenDipolesInPointOrderWithTheirVectorsAndTable)
{
    StoredTarget t;
    // Given in reverse point order, each with its own angle index and composition, so that a sort
    // which moved the points without their data would show.
    const std::vector<DipoleIndexed> given{DipoleIndexed(Vect3<short int>(2, 1, 1), 1, Vect3<unsigned char>(2, 2, 2)),
                                           DipoleIndexed(Vect3<short int>(1, 1, 1), 0, Vect3<unsigned char>(1, 1, 1))};
    ASSERT_TRUE(t.FromDipoles(given, Vect3<double>(0, 1, 0), Vect3<double>(0, 0, 1), Vect3<double>(1, 1, 2),
                              Vect3<double>(0.5, 0, 0), {Vect3<double>(10, 20, 30), Vect3<double>(0, 0, 0)}));
    ASSERT_TRUE(t.Build());
    t.PostBuild();
    ASSERT_EQ(t.Dipoles().size(), 2u);
    EXPECT_EQ(t.Dipoles()[0].GetPoint(), Vect3<short int>(1, 1, 1));
    // The dipole at (2, 1, 1), given first, is now second and still has its angle index 1.
    EXPECT_EQ(t.GetAngleIndex(1), 1);
    // Each composition is the same along all three axes; it is the angle indices into the table
    // that make the target disoriented.
    EXPECT_EQ(t.Ianiso(), TargetIsDisoriented);
    EXPECT_EQ(t.Angles().size(), 2u);
    EXPECT_EQ(t.Dx(), Vect3<double>(1, 1, 2));
    EXPECT_EQ(t.X0(), Vect3<double>(0.5, 0, 0));
    EXPECT_EQ(t.NcompNeed(), 2u);
}

TEST(StoredTarget, RefusesGivenDipolesThatMakeNoTarget)
{
    const Vect3<double> a1(1, 0, 0), a2(0, 1, 0), dx(1, 1, 1), x0(0, 0, 0);
    // Dipoles on the line y = z = 1 with one composition index for all axes, so a row states only
    // what matters to it.
    auto at = [](short int x, short int index, unsigned char m) {
        return DipoleIndexed(Vect3<short int>(x, 1, 1), index, Vect3<unsigned char>(m, m, m));
    };
    // Each row breaks one rule. The two equal points are not neighbours in the list and differ in
    // composition, and are refused all the same. The upper limit of the angle index depends on the
    // table: 2 entries allow -1..1, while an empty table leaves the whole range up to 32767. The
    // last row spans 64001 cells.
    const struct {
        std::vector<DipoleIndexed> dipoles;
        size_t tableSize;
        const char* message;
    } rows[] = {
        {{at(3, -1, 1), at(1, -1, 1), at(3, -1, 2)},
         0,
         "StoredTarget::FromDipoles. Two dipoles lie at the point 3 1 1.\n"},
        {{at(1, -1, 0)},
         0,
         "StoredTarget::FromDipoles. The dipole at 1 1 1 has the composition index 0; indices count from 1.\n"},
        {{at(1, -2, 1)},
         0,
         "StoredTarget::FromDipoles. The dipole at 1 1 1 has the angle index -2, outside -1..32767.\n"},
        {{at(1, 2, 1)}, 2, "StoredTarget::FromDipoles. The dipole at 1 1 1 has the angle index 2, outside -1..1.\n"},
        {{at(-32000, -1, 1), at(32000, -1, 1)}, 0, "StoredTarget::FromDipoles. The dipoles do not fit a target.\n"},
    };
    for (const auto& row : rows) {
        StoredTarget t;
        testutil::CaptureStream err(2);
        // Only the number of table entries counts here, so they are left at their default values.
        EXPECT_FALSE(t.FromDipoles(row.dipoles, a1, a2, dx, x0, std::vector<Vect3<double>>(row.tableSize)));
        EXPECT_EQ(err.Text(), row.message);
        // As with a refused file, a failed call must leave a target that cannot be built and holds
        // no dipoles.
        EXPECT_FALSE(t.Build());
        EXPECT_TRUE(t.Dipoles().empty());
    }
}
