// The shape file and the four binary dumps of a target.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/shapegen/TargetFixture.h"
#include "tests/util/TestUtil.h"

namespace {

// A printf format whose one %s takes the dipole count. The rest is literal text, so these tests
// pin the column widths and labels as well as the values of a target whose vectors were never set.
const char* const defaultHeader = ">\n"
                                  "%s = NAT\n"
                                  "     1.000000  0.000000  0.000000 = A_1 vector\n"
                                  "     0.000000  1.000000  0.000000 = A_2 vector\n"
                                  "     1.000000  1.000000  1.000000 = lattice spacings (d_x,d_y,d_z)/d\n"
                                  "     0.000000  0.000000  0.000000 = lattice offset x0(1-3) = "
                                  "(x_TF,y_TF,z_TF)/d for dipole 0 0 0\n"
                                  "     JA  IX  IY  IZ ICOMP(x,y,z)\n";

// The count comes as text and fills the %s. The header is a little over 300 characters long;
// snprintf would cut anything beyond 511, and every comparison would then fail.
std::string DefaultHeader(const char* nat)
{
    char buf[512];
    std::snprintf(buf, sizeof(buf), defaultHeader, nat);
    return buf;
}

// Uses EXPECT and not ASSERT because gtest's ASSERT macros return without a value and so need a
// void function. After a failed save the test is marked failed and the read still follows.
std::string Saved(const AbstractTarget& t, const testutil::TempDir& dir)
{
    const std::string path = dir.File("target.shp");
    EXPECT_TRUE(t.Save(path.c_str()));
    return testutil::ReadFile(path);
}

// A target with negative points, anisotropic and multi-digit compositions,
// angle indices, a title and its own lattice vectors, completed so that its
// points sit in the 1-based box and the offset records the shift.
void MakeCompletedTarget(HandTarget& t)
{
    // The arguments are the point, three composition indices and the angle index. The extremes are
    // (-3, 0, -2) and (1, 2, 1), so completion shifts by (4, 1, 3): the point (0, 0, 0) lands in
    // cell (4, 1, 3).
    t.Add(-3, 0, -2, 1, 1, 1, -1);
    t.Add(0, 0, 0, 2, 3, 2, 0);
    t.Add(-1, 2, 1, 10, 200, 255, 1);
    t.Add(-3, 0, -1, 1, 1, 1, 1);
    t.Add(1, 1, -2, 4, 4, 4, -1);
    {
        // What Complete prints on stderr is caught and dropped; the block confines the capture to
        // this one call.
        testutil::CaptureStream err(2);
        t.Complete();
        err.Text();
    }
    t.A1().Set(0.0, 0.0, 1.0);
    t.A2().Set(0.6, -0.8, 0.0);
    t.Dx().Set(1.0, 1.25, 0.5);
    t.Headings() = "coated pair, test title";
    // Two entries, because the dipoles above carry the angle indices 0 and 1 besides -1.
    t.Angles().push_back(Vect3<double>(0.0, 0.5, -1.25));
    t.Angles().push_back(Vect3<double>(3.0, 1.0e-3, 2.0));
}

TEST(ShapeFileTest, EmptyTargetHasTheHeaderAlone)
{
    HandTarget t;
    testutil::TempDir dir;
    EXPECT_TRUE(testutil::SameText(Saved(t, dir), DefaultHeader("0")));
}

// The dipole added second has the smaller z and comes out first, so the list is in point order and
// not in order of addition. Complete is not called, and the points are written unshifted. The last
// column is the angle index, -1 when Add is given none.
TEST(ShapeFileTest, DipoleLinesCountFromZeroInListOrder)
{
    HandTarget t;
    t.Add(0, 0, 2, 2, 3, 2);
    t.Add(0, 0, 1, 1, 1, 1);
    testutil::TempDir dir;
    EXPECT_TRUE(testutil::SameText(Saved(t, dir), DefaultHeader("2") + "     0     0     0     1   1   1   1   -1\n"
                                                                       "     1     0     0     2   2   3   2   -1\n"));
}

// This file and the goldens of the dumps below come from the same target, so a change to
// MakeCompletedTarget changes all of them.
TEST(ShapeFileTest, CompletedTargetShowsShiftedPointsOffsetVectorsAndTitle)
{
    HandTarget t;
    MakeCompletedTarget(t);
    testutil::TempDir dir;
    EXPECT_TRUE(testutil::MatchesGolden(Saved(t, dir), "target/completed.shp"));
}

TEST(ShapeFileTest, VectorFieldsKeepABlankBeforeEveryNumber)
{
    // A target over twenty dipoles wide has an offset that fills its field:
    // a reader that splits on blanks still finds three numbers.
    testutil::TempDir dir;
    HandTarget t;
    // A short number such as 0.000000 takes 10 columns with its blanks, but -130.500000 alone is
    // 11 characters long. It stays apart from -13.000000 only if a blank is written in addition to
    // the padded field.
    t.X0().Set(-13.0, -130.5, 4.0);
    t.A1().Set(-1234.5, 0.0, 1.0);
    const std::string text = Saved(t, dir);
    EXPECT_NE(text.find("\n    -1234.500000  0.000000  1.000000 = A_1 vector\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    -13.000000 -130.500000  4.000000 = lattice offset"), std::string::npos) << text;
}

TEST(ShapeFileTest, SaveReplacesAnExistingFile)
{
    testutil::TempDir dir;
    const std::string path = dir.File("target.shp");
    // 4000 bytes are far more than the header, so a save that overwrote without truncating would
    // leave a tail of x behind.
    ASSERT_TRUE(testutil::WriteFile(path, std::string(4000, 'x')));
    HandTarget t;
    ASSERT_TRUE(t.Save(path.c_str()));
    EXPECT_TRUE(testutil::SameText(testutil::ReadFile(path), DefaultHeader("0")));
}

TEST(ShapeFileTest, FailuresToOpenOrToWriteAreReportedAndReturnFalse)
{
    HandTarget t;
    t.Add(1, 2, 3);
    struct Row {
        const char* path;
        const char* message;
        int error; // left in errno for callers that word their own message
    };
    // The first path fails on opening. /dev/full opens normally and refuses the data with ENOSPC,
    // which reaches the write error.
    const Row rows[] = {
        {"/nonexistent-folder/target.out",
         "AbstractTarget::Save. Cannot open file /nonexistent-folder/target.out: No such file or directory.\n", ENOENT},
        {"/dev/full", "AbstractTarget::Save. Cannot write file /dev/full: No space left on device.\n", ENOSPC},
    };
    for (const Row& r : rows) {
        testutil::CaptureStream err(2);
        // Cleared so that a value left by the previous row cannot satisfy the check. errno is then
        // read before the captured text, since the calls behind that could change it.
        errno = 0;
        EXPECT_FALSE(t.Save(r.path)) << r.path;
        EXPECT_EQ(errno, r.error) << r.path;
        EXPECT_EQ(err.Text(), r.message);
    }
}

// Runs one dump, chosen by member pointer, on a fresh file and returns its bytes. A marker byte is
// written through the same descriptor afterwards: that write fails if the dump closed it. The
// marker is then removed from the result.
std::string Dump(void (AbstractTarget::*dump)(int) const, const AbstractTarget& t, const testutil::TempDir& dir)
{
    const std::string path = dir.File("dump.bin");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    (t.*dump)(fd);
    // The dump leaves the descriptor open for the caller.
    EXPECT_EQ(::write(fd, "#", 1), 1);
    ::close(fd);
    std::string bytes = testutil::ReadFile(path);
    EXPECT_FALSE(bytes.empty());
    // Guarded because pop_back on an empty string is undefined.
    if (!bytes.empty()) bytes.pop_back();
    return bytes;
}

TEST(ShapeFileTest, DumpsHoldTheRawArraysWithoutHeader)
{
    HandTarget t;
    MakeCompletedTarget(t);
    testutil::TempDir dir;
    struct Row {
        void (AbstractTarget::*dump)(int) const;
        size_t size;
        const char* golden;
    };
    // 5 dipoles, 2 orientations, a box of 5 x 3 x 4 cells.
    const Row rows[] = {
        {&AbstractTarget::SaveIcomp, 15, "target/completed.icomp"},
        {&AbstractTarget::SaveIxyz, 30, "target/completed.ixyz"},
        {&AbstractTarget::SaveAngles, 48, "target/completed.angles"},
        {&AbstractTarget::SaveUnreducedIcomp, 180, "target/completed.unreduced"},
    };
    // Nat counts the cells of the box, 5 * 3 * 4 = 60, not the 5 dipoles. The sizes follow: 5 * 3
    // bytes, 5 * 3 shorts, 2 * 3 doubles and 60 * 3 bytes.
    ASSERT_EQ(t.Nat(), 60u);
    for (const Row& r : rows) {
        testutil::CaptureStream err(2);
        const std::string bytes = Dump(r.dump, t, dir);
        EXPECT_EQ(err.Text(), "") << r.golden;
        EXPECT_EQ(bytes.size(), r.size) << r.golden;
        EXPECT_TRUE(testutil::MatchesGolden(bytes, r.golden));
    }
}

// A dump that cannot be written whole says so; the descriptor stays open.
TEST(ShapeFileTest, DumpsOnAFullDiskAreReported)
{
    HandTarget t;
    MakeCompletedTarget(t);
    const int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    struct Row {
        void (AbstractTarget::*dump)(int) const;
        const char* message;
    };
    const Row rows[] = {
        {&AbstractTarget::SaveIcomp, "AbstractTarget::SaveIcomp. Cannot write 15 bytes: No space left on device.\n"},
        {&AbstractTarget::SaveIxyz, "AbstractTarget::SaveIxyz. Cannot write 30 bytes: No space left on device.\n"},
        {&AbstractTarget::SaveAngles, "AbstractTarget::SaveAngles. Cannot write 48 bytes: No space left on device.\n"},
        {&AbstractTarget::SaveUnreducedIcomp,
         "AbstractTarget::SaveUnreducedIcomp. Cannot write 180 bytes: No space left on device.\n"},
    };
    // One descriptor serves all rows, so a dump that closed it would make the next row report a
    // different error.
    for (const Row& r : rows) {
        testutil::CaptureStream err(2);
        (t.*r.dump)(fd);
        EXPECT_EQ(err.Text(), r.message);
    }
    // F_GETFD gives -1 for a closed descriptor and 0 for an open one without the close-on-exec
    // flag.
    EXPECT_EQ(::fcntl(fd, F_GETFD), 0);
    ::close(fd);
}

// The cell number is (x * 2 + y) * 2 + z: (0, 1, 1) is cell 3, at byte 9, and (1, 0, 1) is cell 5,
// at byte 15. Cells without a dipole hold three zeros.
TEST(ShapeFileTest, UnreducedDumpPlacesEachTripleAtItsCell)
{
    HandTarget t;
    t.Add(0, 0, 0, 1, 2, 3);
    t.Add(0, 1, 1, 4, 5, 6);
    t.Add(1, 0, 1, 7, 8, 9);
    t.Complete(); // a 2 x 2 x 2 box, already starting at the origin's cell
    testutil::TempDir dir;
    const std::string bytes = Dump(&AbstractTarget::SaveUnreducedIcomp, t, dir);
    // Cells 0, 3 and 5 in the z-fastest order.
    const std::string expected("\x01\x02\x03\0\0\0\0\0\0\x04\x05\x06\0\0\0\x07\x08\x09\0\0\0\0\0\0", 24);
    // The expected string is built with its length, 8 cells of 3 bytes, because it holds zero
    // bytes; without it the text would end after the first triple.
    EXPECT_EQ(bytes, expected);
}

TEST(ShapeFileTest, UnreducedDumpLeavesOutDipolesOutsideTheBox)
{
    // Points not yet shifted to their cells, read as cells of a box that
    // starts at (1, 1, 1): (-1, 0, 0) has no cell there, (1, 1, 1) is cell 0.
    HandTarget t;
    t.Add(-1, 0, 0, 2, 2, 2);
    t.Add(1, 1, 1, 3, 3, 3);
    testutil::CaptureStream quiet(2);
    // Sizes the box from the extent of the points, 3 x 2 x 2 cells, but leaves the points where
    // they are; Complete would have shifted them. Nat0 is therefore set by hand below.
    t.AllocateArrays();
    quiet.Text();
    t.Nat0() = 2;
    ASSERT_EQ(t.Nat(), 12u);
    testutil::TempDir dir;
    testutil::CaptureStream err(2);
    const std::string bytes = Dump(&AbstractTarget::SaveUnreducedIcomp, t, dir);
    EXPECT_EQ(err.Text(),
              "AbstractTarget::SaveUnreducedIcomp. 1 of 2 dipoles lie outside the lattice box and are left out.\n");
    // 12 cells of 3 bytes. The dipole outside leaves no trace, and the one at (1, 1, 1) fills the
    // first triple.
    std::string expected(36, '\0');
    expected[0] = expected[1] = expected[2] = 3;
    EXPECT_EQ(bytes, expected);
}

} // namespace
