// The dipole records, the target's dipole list and box, and the binary
// record of the lattice description.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/CoreTarget.h"
#include "shapegen/Dipole.h"
#include "tests/shapegen/TargetFixture.h"
#include "tests/util/TestUtil.h"

namespace {

Vect3<short int> P(short x, short y, short z) { return Vect3<short int>(x, y, z); }
Vect3<unsigned char> M(unsigned char x, unsigned char y, unsigned char z) { return Vect3<unsigned char>(x, y, z); }

TEST(DipoleTest, SetOrdersByPointAloneAndKeepsTheFirstDipoleAtAPoint)
{
    // The points go in from largest to smallest, so the ascending order read back below can only
    // come from the set's comparison.
    std::set<DipoleIndexed> s;
    s.insert(DipoleIndexed(P(1, 0, 0), 4, M(2, 2, 2)));
    s.insert(DipoleIndexed(P(0, 1, -3), -1, M(1, 2, 3)));
    s.insert(DipoleIndexed(P(0, 0, 5), 0, M(1, 1, 1)));
    // Same point, other material and angle index: not inserted.
    EXPECT_FALSE(s.insert(DipoleIndexed(P(0, 1, -3), 7, M(9, 9, 9))).second);

    const std::vector<DipoleIndexed> v(s.begin(), s.end());
    ASSERT_EQ(v.size(), 3u);
    // Points compare by x, then y, then z: (0, 0, 5) precedes (0, 1, -3) because y decides before
    // z is looked at.
    EXPECT_EQ(v[0].GetPoint(), P(0, 0, 5));
    EXPECT_EQ(v[1].GetPoint(), P(0, 1, -3));
    EXPECT_EQ(v[2].GetPoint(), P(1, 0, 0));
    // The material and index of the first insertion survive, which shows that the refused
    // duplicate did not overwrite them.
    EXPECT_EQ(v[1].GetMaterial(), M(1, 2, 3));
    EXPECT_EQ(v[1].GetIndex(), -1);
}

TEST(DipoleTest, ConstructorsTruncateTowardZeroAndDefaultToMaterialOneWithoutAngle)
{
    const DipoleMaterial m(2.9, -2.9, 0.5, 3, 4, 5);
    // Negative values tell truncation from rounding down: -2.9 becomes -2, where a floor would
    // give -3.
    EXPECT_EQ(m.GetPoint(), P(2, -2, 0));
    EXPECT_EQ(m.GetMaterial(), M(3, 4, 5));

    const DipoleIndexed d(-0.99, 7.01, -12.5, 6, 1, 2, 3);
    EXPECT_EQ(d.GetPoint(), P(0, 7, -12));
    EXPECT_EQ(d.GetIndex(), 6);
    EXPECT_EQ(d.GetMaterial(), M(1, 2, 3));

    DipoleIndexed bare(P(-4, 5, 6));
    EXPECT_EQ(bare.GetMaterial(), M(1, 1, 1));
    // An angle index of -1 marks a dipole without an angle; valid indices start at 0.
    EXPECT_EQ(bare.GetIndex(), -1);
    EXPECT_EQ(bare.GetRealPoint(), Vect3<double>(-4.0, 5.0, 6.0));
    EXPECT_EQ(bare.X(), -4);
    EXPECT_EQ(bare.Y(), 5);
    EXPECT_EQ(bare.Z(), 6);

    bare.SetMaterial(7, 8, 9);
    bare.SetIndex(2);
    bare.GetModifiablePoint().x() = 11;
    EXPECT_EQ(bare.GetMaterial(), M(7, 8, 9));
    EXPECT_EQ(bare.GetIndex(), 2);
    EXPECT_EQ(bare.GetPoint(), P(11, 5, 6));
}

TEST(AbstractTargetTest, StartsEmptyWithTheDefaultLattice)
{
    HandTarget t;
    EXPECT_EQ(t.Manager(), nullptr);
    EXPECT_EQ(t.Iocc(), nullptr);
    EXPECT_EQ(t.Dx(), Vect3<double>(1, 1, 1));
    EXPECT_EQ(t.X0(), Vect3<double>(0, 0, 0));
    EXPECT_EQ(t.A1(), Vect3<double>(1, 0, 0));
    EXPECT_EQ(t.A2(), Vect3<double>(0, 1, 0));
    EXPECT_EQ(t.Nat() + t.Nat0() + t.Nx() + t.Ny() + t.Nz() + t.NcompNeed() + t.Ncomp(), 0u);
    EXPECT_EQ(t.Pyd(), 0.0);
    EXPECT_EQ(t.Pzd(), 0.0);
    EXPECT_EQ(t.Ianiso(), TargetIsIsotropic);
    EXPECT_EQ(t.Jpbc(), PeriodicNo);
    EXPECT_EQ(t.MinnJ(), P(0, 0, 0));
    EXPECT_EQ(t.MaxxJ(), P(0, 0, 0));
    EXPECT_TRUE(t.Headings().empty());
    EXPECT_TRUE(t.Receipt().empty());
    EXPECT_TRUE(t.Angles().empty());
}

TEST(AbstractTargetTest, InitResetsTheDescriptionButKeepsTheDipoles)
{
    HandTarget t;
    // One dipole is added and the description is moved off its defaults, so that the checks after
    // the reset cannot pass by accident.
    t.Add(-2, 3, 4);
    t.Complete();
    t.Dx().Set(2, 2, 2);
    t.A1().Set(0, 0, 1);
    t.Pyd() = 3;
    t.Ianiso() = TargetIsAnisotropic;
    t.Jpbc() = PeriodicY;
    t.Headings() = "title";
    t.Receipt() = "Ellipsoid 1 1 1";
    t.Ncomp() = 2;

    t.Reset();
    EXPECT_EQ(t.Iocc(), nullptr);
    EXPECT_EQ(t.Nat(), 0u);
    EXPECT_EQ(t.Ncomp(), 0u);
    EXPECT_EQ(t.Dx(), Vect3<double>(1, 1, 1));
    EXPECT_EQ(t.X0(), Vect3<double>(0, 0, 0));
    EXPECT_EQ(t.A1(), Vect3<double>(1, 0, 0));
    EXPECT_EQ(t.Pyd(), 0.0);
    EXPECT_EQ(t.Ianiso(), TargetIsIsotropic);
    EXPECT_EQ(t.Jpbc(), PeriodicNo);
    EXPECT_TRUE(t.Headings().empty());
    EXPECT_TRUE(t.Receipt().empty());
    // The box returns to zero although the dipole at (-2, 3, 4) is still in the list, so after a
    // reset the box no longer describes the dipoles.
    EXPECT_EQ(t.MinnJ(), P(0, 0, 0));
    EXPECT_EQ(t.MaxxJ(), P(0, 0, 0));
    EXPECT_EQ(t.Dipoles().size(), 1u);
}

TEST(AbstractTargetTest, GetDipoleIndexFindsEachDipoleAndNothingElse)
{
    HandTarget t;
    // Not found is reported as the number of dipoles, which is 0 for an empty target. A caller
    // must compare the result with the size before using it as an index.
    EXPECT_EQ(t.GetDipoleIndex(0, 0, 0), 0u) << "empty target";
    t.Add(0, 2, 1);
    t.Add(1, -1, 0);
    struct Row {
        Vect3<short int> p;
        size_t expected;
        const char* what;
    };
    // The misses lie before, between and after the two dipoles, some differing from one in z
    // alone, so a search that stops at a neighbour without comparing all of the point fails.
    const std::vector<Row> rows = {
        {P(0, 2, 1), 0, "first dipole"}, {P(1, -1, 0), 1, "second dipole"},
        {P(0, 2, 2), 2, "between them"}, {P(1, -1, -1), 2, "between them, just below the second"},
        {P(-5, 0, 0), 2, "below both"},  {P(1, -1, 1), 2, "above both"},
        {P(0, 0, 0), 2, "the origin"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(t.GetDipoleIndex(r.p), r.expected) << r.what;
        EXPECT_EQ(t.GetDipoleIndex(r.p.x(), r.p.y(), r.p.z()), r.expected) << r.what;
    }
}

TEST(AbstractTargetTest, GetDipoleIndexOnALongerListMatchesALinearSearch)
{
    HandTarget t;
    // Adds 5 * 3 * 4 = 60 dipoles in ascending x, y, z order, with z taking -3, -1, 1 and 3. The
    // gaps leave absent points between present ones.
    for (short x = -2; x <= 2; ++x)
        for (short y = -1; y <= 1; ++y)
            for (short z = -3; z <= 3; z = static_cast<short>(z + 2)) t.Add(x, y, z);
    const auto& d = t.Dipoles();
    // The probe reaches one step beyond the dipoles on each side, so it also covers points before
    // the first and after the last.
    for (short x = -3; x <= 3; ++x)
        for (short y = -2; y <= 2; ++y)
            for (short z = -4; z <= 4; ++z) {
                // Starts at the value that stands for not found, and is replaced only if the
                // linear search meets the point.
                size_t expected = d.size();
                for (size_t i = 0; i < d.size(); ++i)
                    if (d[i].GetPoint() == P(x, y, z)) expected = i;
                ASSERT_EQ(t.GetDipoleIndex(x, y, z), expected) << x << " " << y << " " << z;
            }
}

TEST(AbstractTargetTest, DipoleAccessorsAndTheirRangeChecks)
{
    HandTarget t;
    // The new dipoles all share the point (1, 1, 1): the list, unlike the ordered set, accepts
    // several dipoles at one place until they are given their own.
    t.AllocateDipoles(3);
    ASSERT_EQ(t.Dipoles().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t.GetIxyz(i), P(1, 1, 1));
        EXPECT_EQ(t.GetIcomp(i), M(1, 1, 1));
        EXPECT_EQ(t.GetAngleIndex(i), -1);
    }

    // The setter truncates toward zero just as the dipole constructors do.
    t.SetIxyz(1, 2.9, -2.9, 0.5);
    EXPECT_EQ(t.GetIxyz(1), P(2, -2, 0));
    t.SetIcomp(1, 4, 5, 6);
    EXPECT_EQ(t.GetIcomp(1), M(4, 5, 6));
    t.SetIcomp(2, M(7, 8, 9));
    EXPECT_EQ(t.GetIcomp(2), M(7, 8, 9));

    // Index 3 equals the size and is the first invalid one, so these calls catch a range check
    // that is off by one.
    EXPECT_THROW(t.GetIxyz(3), std::out_of_range);
    EXPECT_THROW(t.GetIcomp(3), std::out_of_range);
    EXPECT_THROW(t.GetAngleIndex(3), std::out_of_range);
    EXPECT_THROW(t.SetIxyz(3, 0, 0, 0), std::out_of_range);
    EXPECT_THROW(t.SetIcomp(3, 1, 1, 1), std::out_of_range);
    // Angles are kept in a list of their own, still empty here, so even index 0 is out of range
    // although three dipoles exist.
    EXPECT_THROW(t.GetAngles(0), std::out_of_range);

    t.Angles().push_back(Vect3<double>(0.1, 0.2, 0.3));
    EXPECT_EQ(t.GetAngles(0), Vect3<double>(0.1, 0.2, 0.3));

    // Replacing the dipoles drops the earlier ones.
    t.AllocateDipoles(1);
    EXPECT_EQ(t.Dipoles().size(), 1u);
    EXPECT_EQ(t.GetIcomp(0), M(1, 1, 1));
}

TEST(AbstractTargetTest, BoxesAreInterleavedMinMaxPerAxis)
{
    HandTarget t;
    const Vect6<int> empty = t.IxyzMinmax();
    // With no dipoles each minimum is huge and each maximum hugely negative, so the first point
    // taken in replaces both. Such an inverted box must not be used as an extent.
    const Vect6<int> expectedEmpty(ihuge_, -ihuge_, ihuge_, -ihuge_, ihuge_, -ihuge_);
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(empty[k], expectedEmpty[k]) << k;

    t.SetMinmax(Vect6<int>(-1, 4, -2, 5, -3, 6));
    EXPECT_EQ(t.MinnJ(), P(-1, -2, -3));
    EXPECT_EQ(t.MaxxJ(), P(4, 5, 6));

    HandTarget u;
    // The extremes are spread over the dipoles: x runs from the first to the second, y from the
    // second to the first, z from the third to the second. No single dipole supplies a corner of
    // the box.
    u.Add(-1, 5, 0);
    u.Add(4, -2, 6);
    u.Add(0, 0, -3);
    const Vect6<int> box = u.IxyzMinmax();
    const int expected[6] = {-1, 4, -2, 5, -3, 6};
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(box[k], expected[k]) << k;

    // A single dipole is both the minimum and the maximum.
    HandTarget one;
    one.Add(3, -7, 2);
    const Vect6<int> b1 = one.IxyzMinmax();
    const int e1[6] = {3, 3, -7, -7, 2, 2};
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(b1[k], e1[k]) << k;
}

TEST(AbstractTargetTest, AllocateArraysRoundsExtentsUpAndReportsEachChange)
{
    HandTarget t;
    {
        testutil::CaptureStream err(2);
        t.AllocateArrays(7, 8, 8);
        EXPECT_EQ(err.Text(), "AbstractTarget: Dimension 7 changed to 8\n");
    }
    // The growth from 7 to 8 is added to the upper end of the box, so the maximum along x moves
    // from 0 to 1 and the minimum stays.
    EXPECT_EQ(t.MaxxJ(), P(1, 0, 0));
    EXPECT_EQ(t.Nx(), 8);
    EXPECT_EQ(t.Ny(), 8);
    EXPECT_EQ(t.Nz(), 8);
    // The occupancy map has one entry per lattice site, 8 * 8 * 8 = 512, and each starts at zero.
    EXPECT_EQ(t.Nat(), 512u);
    ASSERT_NE(t.Iocc(), nullptr);
    EXPECT_EQ(std::count(t.Iocc(), t.Iocc() + 512, 0), 512);

    // The same extents again: no message, and the map keeps its content.
    t.Iocc(17) = 1;
    {
        testutil::CaptureStream err(2);
        t.AllocateArrays(8, 8, 8);
        EXPECT_EQ(err.Text(), "");
    }
    // Granted extents passed in again need no adjustment, so the upper end does not creep further
    // with repeated calls.
    EXPECT_EQ(t.MaxxJ(), P(1, 0, 0));
    EXPECT_EQ(t.Iocc(17), 1);

    // New extents: every axis is adjusted in turn, the map is cleared.
    {
        testutil::CaptureStream err(2);
        t.AllocateArrays(11, 1, 13);
        EXPECT_EQ(err.Text(), "AbstractTarget: Dimension 11 changed to 12\n"
                              "AbstractTarget: Dimension 13 changed to 15\n");
    }
    // Growth adds to what the box already had: x goes from 1 to 1 + (12 - 11) = 2, and z from 0 to
    // 0 + (15 - 13) = 2.
    EXPECT_EQ(t.MaxxJ(), P(2, 0, 2));
    EXPECT_EQ(t.Nx(), 12);
    EXPECT_EQ(t.Ny(), 1);
    EXPECT_EQ(t.Nz(), 15);
    // The new map has 12 * 1 * 15 = 180 sites; the mark set at 17 above must be gone, since the
    // same index now means another site.
    EXPECT_EQ(t.Nat(), 180u);
    EXPECT_EQ(std::count(t.Iocc(), t.Iocc() + 180, 0), 180);
}

TEST(AbstractTargetTest, AllocateArraysWithoutArgumentsSizesTheDipoleBox)
{
    HandTarget t;
    t.Add(-3, 1, 2);
    t.Add(2, 5, -4);
    // Box (-3..2, 0..5, -4..2) from the origin: extents 6, 6, 7 -> 6, 6, 8.
    testutil::CaptureStream err(2);
    t.AllocateArrays();
    EXPECT_EQ(err.Text(), "AbstractTarget: Dimension 7 changed to 8\n");
    EXPECT_EQ(t.Nx(), 6);
    EXPECT_EQ(t.Ny(), 6);
    EXPECT_EQ(t.Nz(), 8);
    EXPECT_EQ(t.Nat(), 288u);
    // The lower y end is 0 although the smallest dipole y is 1, because the box is made to include
    // the origin. The upper z end is 2 + 1 = 3 after the extent grew from 7 to 8.
    EXPECT_EQ(t.MinnJ(), P(-3, 0, -4));
    EXPECT_EQ(t.MaxxJ(), P(2, 5, 3));
}

// Every admissible extent is kept, every other one grows to the next
// admissible one: the box a transform engine accepts.
TEST(AbstractTargetTest, BoxExtentsAreProductsOfTwoThreeAndFive)
{
    struct Row {
        int requested, granted;
    };
    // Besides primes, the rows hold 49 and 121, the squares of 7 and 11, which a test for small
    // divisors or for primes alone could let through. They grow to 50 = 2 * 5 * 5 and 125 = 5 * 5
    // * 5.
    const std::vector<Row> rows = {{1, 1},   {2, 2},   {7, 8},    {11, 12},   {13, 15},   {17, 18},
                                   {31, 32}, {49, 50}, {97, 100}, {121, 125}, {127, 128}, {251, 256}};
    for (const Row& r : rows) {
        // Each row needs a fresh target, because growth accumulates in the upper end of the box
        // and the last check expects this row's growth alone.
        HandTarget t;
        testutil::CaptureStream err(2);
        t.AllocateArrays(r.requested, 1, 1);
        err.Text();
        EXPECT_EQ(t.Nx(), r.granted) << r.requested;
        EXPECT_EQ(t.MaxxJ().x(), r.granted - r.requested) << r.requested;
    }
}

TEST(CoreTargetTest, RecordIs114BytesInFieldOrderWithoutPadding)
{
    CoreTarget c;
    // Each count has bytes that occur nowhere else among the counts, so a swapped field or byte
    // order shows in the comparison.
    c.nat = 0x01020304u;
    c.nat0 = 0x0a0b0c0du;
    c.nx = 0x1112;
    c.ny = 0x2122;
    c.nz = 0x3132;
    c.ncomp_need = 0x4142;
    c.ncomp = 0x5152;
    // The arguments come as a1, a2, dx, x0, while the record stores dx, x0, a1, a2; the values
    // differ so that a mix-up is seen.
    c.LoadVectors(Vect3<double>(0, 0, 1), Vect3<double>(1, 0, 0), Vect3<double>(0.5, 1.5, 2.5),
                  Vect3<double>(-4, -1, -3));

    testutil::TempDir dir;
    const std::string path = dir.File("core.bin");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(c.Write(fd));
    ::close(fd);

    const std::string bytes = testutil::ReadFile(path);
    // Two counts of 4 bytes, five of 2 and twelve doubles of 8 make 8 + 10 + 96 = 114. The doubles
    // start at offset 18, which is not a multiple of 8, so writing an ordinarily aligned structure
    // whole would add padding.
    ASSERT_EQ(bytes.size(), 114u);
    // The low byte comes first in each count, as a little-endian machine stores it.
    const unsigned char counts[18] = {0x04, 0x03, 0x02, 0x01, 0x0d, 0x0c, 0x0b, 0x0a, 0x12,
                                      0x11, 0x22, 0x21, 0x32, 0x31, 0x42, 0x41, 0x52, 0x51};
    EXPECT_EQ(std::memcmp(bytes.data(), counts, 18), 0);
    const double vectors[12] = {0.5, 1.5, 2.5, -4, -1, -3, 0, 0, 1, 1, 0, 0}; // dx, x0, a1, a2
    EXPECT_EQ(std::memcmp(bytes.data() + 18, vectors, sizeof(vectors)), 0);

    CoreTarget back;
    fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(back.Read(fd));
    ::close(fd);
    EXPECT_EQ(back.nat, c.nat);
    EXPECT_EQ(back.nat0, c.nat0);
    EXPECT_EQ(back.nx, c.nx);
    EXPECT_EQ(back.ny, c.ny);
    EXPECT_EQ(back.nz, c.nz);
    EXPECT_EQ(back.ncomp_need, c.ncomp_need);
    EXPECT_EQ(back.ncomp, c.ncomp);
    EXPECT_EQ(back.dx, c.dx);
    EXPECT_EQ(back.x0, c.x0);
    EXPECT_EQ(back.a1, c.a1);
    EXPECT_EQ(back.a2, c.a2);
}

TEST(CoreTargetTest, EveryShortPrefixIsRefusedAndLeavesTheFieldsAlone)
{
    testutil::TempDir dir;
    const std::string path = dir.File("prefix.bin");
    // The fill byte is neither zero nor part of a default, so a field taken from the record
    // differs from both 5 and the default vectors.
    const std::string record(114, '\x7f');
    // The loop includes n = 114, the complete record, so the same code also proves that Read
    // succeeds once nothing is missing.
    for (size_t n = 0; n <= record.size(); ++n) {
        ASSERT_TRUE(testutil::WriteFile(path, record.substr(0, n)));
        CoreTarget c;
        c.nat = 5;
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        const bool read = c.Read(fd);
        ::close(fd);
        if (n < record.size()) {
            EXPECT_FALSE(read) << n;
            // From n = 4 on the bytes of nat are all there, yet it must keep its 5: Read may
            // change fields only once the whole record has arrived.
            EXPECT_EQ(c.nat, 5u) << n;
            EXPECT_EQ(c.dx, Vect3<double>(1, 1, 1)) << n;
        } else {
            EXPECT_TRUE(read);
            EXPECT_EQ(c.nat, 0x7f7f7f7fu);
        }
    }
}

TEST(CoreTargetTest, InitClearsCountsAndInitVectorsRestoresTheDefaults)
{
    CoreTarget c;
    c.nat = c.nat0 = 9;
    c.nx = c.ny = c.nz = c.ncomp_need = c.ncomp = 3;
    c.LoadVectors(Vect3<double>(1, 2, 3), Vect3<double>(4, 5, 6), Vect3<double>(7, 8, 9), Vect3<double>(10, 11, 12));
    EXPECT_EQ(c.a1, Vect3<double>(1, 2, 3));
    EXPECT_EQ(c.a2, Vect3<double>(4, 5, 6));
    EXPECT_EQ(c.dx, Vect3<double>(7, 8, 9));
    EXPECT_EQ(c.x0, Vect3<double>(10, 11, 12));
    c.Init();
    // Init zeroes the counts alone. Restoring the lattice vectors takes the separate InitVectors
    // call, so a full reset needs both.
    EXPECT_EQ(c.nat + c.nat0 + c.nx + c.ny + c.nz + c.ncomp_need + c.ncomp, 0u);
    EXPECT_EQ(c.a1, Vect3<double>(1, 2, 3)) << "Init leaves the vectors";
    c.InitVectors();
    EXPECT_EQ(c.dx, Vect3<double>(1, 1, 1));
    EXPECT_EQ(c.x0, Vect3<double>(0, 0, 0));
    EXPECT_EQ(c.a1, Vect3<double>(1, 0, 0));
    EXPECT_EQ(c.a2, Vect3<double>(0, 1, 0));
}

} // namespace
