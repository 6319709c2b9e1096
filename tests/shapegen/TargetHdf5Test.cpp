// The HDF5 target file read back: every field, the refusals of files that
// do not describe a target, and every prefix of a file.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Messages.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/TargetHdf5.h"
#include "tests/util/TestUtil.h"

using testutil::TempDir;

namespace {

// Parses, builds and post-builds `text` within limits of -20 to 20 on each axis, in the order a
// target needs before it is saved or compared. The checks are EXPECTs, which a function returning
// a value can use, so a string that fails is reported and the target is still handed back.
std::unique_ptr<ConstructTarget> Completed(const std::string& text)
{
    testutil::CaptureStream quiet(2);
    auto t = std::make_unique<ConstructTarget>(nullptr, Vect3<double>(-20, -20, -20), Vect3<double>(20, 20, 20));
    EXPECT_TRUE(t->FromString(text)) << text;
    EXPECT_TRUE(t->Build()) << text;
    t->PostBuild();
    return t;
}

// The comparison goes index by index, so equal sets in a different order count as different: a
// file has to keep the order of the dipoles as well as their points, compositions and orientation
// indices.
bool SameDipoles(const std::vector<DipoleIndexed>& a, const std::vector<DipoleIndexed>& b)
{
    // Checked first, since the loop runs over the size of `a` and indexes `b` with it.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].GetPoint() == b[i].GetPoint()) || !(a[i].GetMaterial() == b[i].GetMaterial()) ||
            a[i].GetIndex() != b[i].GetIndex())
            return false;
    return true;
}

// A file of the given dipoles and angle table, written piece by piece.
void Write(const std::string& name, const std::vector<DipoleIndexed>& dipoles, size_t angles)
{
    Hdf5Lattice l;
    l.a1.Set(1, 0, 0);
    l.a2.Set(0, 1, 0);
    l.dx.Set(1, 1, 1);
    l.x0.Set(0, 0, 0);
    l.lo.Set(0, 0, 0);
    l.hi.Set(0, 0, 0);
    // The table gets `angles` equal entries, as only its length matters to the index checks; 0
    // leaves it empty.
    l.angles.assign(angles, Vect3<double>(0.5, 0.25, 0));
    TargetHdf5Writer w;
    // The dipole count is given to Open before the dipoles follow in Add. Add has to accept even
    // the bad dipoles of the refusal rows, so that the refusal comes from LoadHdf5.
    ASSERT_TRUE(w.Open(name, dipoles.size(), l));
    ASSERT_TRUE(w.Add(dipoles.data(), dipoles.size()));
    ASSERT_TRUE(w.Close());
}

} // namespace

TEST(TargetHdf5, EveryFieldReadsBack)
{
    TempDir dir;
    // The brick's composition 2,3,2 differs between axes, which is why the lattice must read back
    // as "anisotropic" below.
    const auto t = Completed("Ellipsoid(z,4,3,3,0) OR Brick(z,3,3,3,0)&ShiftA(6,0,0)&Compose(2,3,2);");
    ASSERT_TRUE(SaveHdf5(*t, dir.File("t.h5"), 0.25));
    EXPECT_TRUE(IsHdf5File(dir.File("t.h5")));
    Hdf5Target back;
    ASSERT_TRUE(LoadHdf5(dir.File("t.h5"), back));
    EXPECT_TRUE(SameDipoles(back.dipoles, t->Dipoles()));
    const Hdf5Lattice expected = LatticeOf(*t, 0.25);
    EXPECT_EQ(back.lattice.a1, expected.a1);
    EXPECT_EQ(back.lattice.a2, expected.a2);
    EXPECT_EQ(back.lattice.dx, expected.dx);
    EXPECT_EQ(back.lattice.x0, expected.x0);
    EXPECT_EQ(back.lattice.lo, expected.lo);
    EXPECT_EQ(back.lattice.hi, expected.hi);
    EXPECT_EQ(back.lattice.fftBox, expected.fftBox);
    EXPECT_EQ(back.lattice.ncomp, expected.ncomp);
    EXPECT_EQ(back.lattice.anisotropy, "anisotropic");
    EXPECT_EQ(back.lattice.construction, t->Receipt());
    EXPECT_EQ(back.lattice.samplingRule, "truncated");
    EXPECT_EQ(back.lattice.dipoleSize, 0.25);
}

TEST(TargetHdf5, FilesThatDescribeNoTargetAreRefused)
{
    TempDir dir;
    // Composition 1 on each axis, so that the orientation index is the one thing wrong in the rows
    // that use it.
    const Vect3<unsigned char> one(1, 1, 1);
    struct Row {
        const char* what;
        std::vector<DipoleIndexed> dipoles;
        size_t angles;
        const char* reason;
    };
    // One zero axis is enough for a refusal. With a table of 2 the valid indices are 0 and 1, so 2
    // is the first one past it; -1 needs no table, so -2 is the first one below.
    const std::vector<Row> rows = {
        {"composition 0",
         {DipoleIndexed(Vect3<short int>(1, 1, 1), -1, Vect3<unsigned char>(1, 0, 1))},
         0,
         "a composition index is 0"},
        {"orientation past the table",
         {DipoleIndexed(Vect3<short int>(1, 1, 1), 2, one)},
         2,
         "an orientation index lies outside the angle table"},
        {"orientation below -1",
         {DipoleIndexed(Vect3<short int>(1, 1, 1), -2, one)},
         0,
         "an orientation index lies outside the angle table"},
    };
    for (const Row& row : rows) {
        const std::string name = dir.File("bad.h5");
        Write(name, row.dipoles, row.angles);
        Hdf5Target back;
        // Set up after Write, so the text compared below holds the messages of the load alone.
        MessageCopy said;
        testutil::CaptureStream quiet(2);
        EXPECT_FALSE(LoadHdf5(name, back)) << row.what;
        EXPECT_EQ(said.Text(), "Cannot read file " + name + ": " + row.reason + ".\n") << row.what;
        EXPECT_TRUE(back.dipoles.empty());
    }
    // Not an HDF5 file at all.
    FILE* f = std::fopen(dir.File("text.h5").c_str(), "w");
    std::fputs("1 2 3\n", f);
    std::fclose(f);
    Hdf5Target back;
    MessageCopy said;
    testutil::CaptureStream quiet(2);
    EXPECT_FALSE(IsHdf5File(dir.File("text.h5")));
    EXPECT_FALSE(LoadHdf5(dir.File("text.h5"), back));
    EXPECT_EQ(said.Text(), "Cannot read file " + dir.File("text.h5") + ": not an HDF5 file the library can open.\n");
}

// Every prefix of a file is refused without a crash (or read whole: HDF5
// keeps nothing at the end that the datasets need).
TEST(TargetHdf5, EveryPrefixOfAFileIsReadSafely)
{
    TempDir dir;
    const auto t = Completed("Brick(z,3,1,1,0);");
    ASSERT_TRUE(SaveHdf5(*t, dir.File("t.h5")));
    const std::string whole = testutil::ReadFile(dir.File("t.h5"));
    const std::string name = dir.File("prefix.h5");
    testutil::CaptureStream quiet(2);
    // The step grows with the length: 1 up to n = 64, then 2 (64, 66, 68), and 101 at n = 6400. It
    // starts at the empty file and stops short of the whole one.
    for (size_t n = 0; n < whole.size(); n += 1 + n / 64) {
        FILE* f = std::fopen(name.c_str(), "wb");
        std::fwrite(whole.data(), 1, n, f);
        std::fclose(f);
        Hdf5Target back;
        // A load that succeeds must give all three dipoles; a partly read list fails here.
        if (LoadHdf5(name, back)) {
            EXPECT_TRUE(SameDipoles(back.dipoles, t->Dipoles())) << n;
        }
    }
}
