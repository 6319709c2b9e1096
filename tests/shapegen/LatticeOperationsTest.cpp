// The operations a solver uses on the full lattice box: cell addresses, the
// shift to the 1-based box, the occupancy map, reduction and expansion of
// field arrays and the incident wave.
#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "General/Definitions.h"
#include "tests/shapegen/TargetFixture.h"
#include "tests/util/TestUtil.h"

namespace {

Vect3<short int> P(short x, short y, short z) { return Vect3<short int>(x, y, z); }

void CompleteQuietly(HandTarget& t)
{
    // Keeps the messages of the completion out of the test log. They are dropped, so callers must
    // judge the outcome by the state of the target.
    testutil::CaptureStream err(2);
    t.Complete();
    err.Text();
}

// Entry e of a vector array as three values that tell entries apart.
void FillEntry(Complex* v, size_t e)
{
    // Entry 3 becomes (30, -4), (31, -4), (32, -4). The imaginary part is -1 or less, so a filled
    // entry can never pass for a zeroed one.
    for (size_t k = 0; k < 3; ++k) v[3 * e + k].set(10.0 * e + k, -1.0 - e);
}

// The slot is the place looked at, e the entry expected there; they differ once the array is
// reduced. Exact comparison works because the values are small whole numbers.
bool HoldsEntry(const Complex* v, size_t slot, size_t e)
{
    for (size_t k = 0; k < 3; ++k)
        if (v[3 * slot + k] != Complex(10.0 * e + k, -1.0 - e)) return false;
    return true;
}

bool IsZero(const Complex* v, size_t slot)
{
    for (size_t k = 0; k < 3; ++k)
        if (v[3 * slot + k] != Complex()) return false;
    return true;
}

// A 2 x 2 x 2 box with cells 0, 3 and 5 occupied (z fastest).
void MakeCube(HandTarget& t)
{
    // The cell number is (x * 2 + y) * 2 + z, so (0, 1, 1) is cell 3 and (1, 0, 1) is cell 5. The
    // points are added in rising cell order.
    t.Add(0, 0, 0);
    t.Add(0, 1, 1);
    t.Add(1, 0, 1);
    CompleteQuietly(t);
}

TEST(LatticeOperationsTest, CompletionShiftsToTheBoxAndMarksTheOccupiedCells)
{
    HandTarget t;
    MakeCube(t);
    // Nat counts the cells of the box, Nat0 the occupied ones.
    ASSERT_EQ(t.Nat(), 8u);
    ASSERT_EQ(t.Nat0(), 3u);
    const unsigned char expected[8] = {1, 0, 0, 1, 0, 1, 0, 0};
    for (size_t j = 0; j < 8; ++j) EXPECT_EQ(t.Iocc(j), expected[j]) << j;
    EXPECT_EQ(t.GetIxyz(0), P(1, 1, 1));
    EXPECT_EQ(t.GetIxyz(2), P(2, 1, 2));
    // Adding this offset to a shifted position gives the original one: (2, 1, 2) goes back to (1,
    // 0, 1).
    EXPECT_EQ(t.X0(), Vect3<double>(-1, -1, -1));
}

TEST(LatticeOperationsTest, ReduceAndUnreduceMoveEntriesBetweenBoxAndDipoles)
{
    HandTarget t;
    MakeCube(t);
    std::vector<Complex> v(24);
    for (size_t e = 0; e < 8; ++e) FillEntry(v.data(), e);

    // Works in place: the entries of the occupied cells move to the front, in dipole order.
    t.Reduce(v.data());
    EXPECT_TRUE(HoldsEntry(v.data(), 0, 0));
    EXPECT_TRUE(HoldsEntry(v.data(), 1, 3));
    EXPECT_TRUE(HoldsEntry(v.data(), 2, 5));

    // Slots 1 and 2 now hold the entries of cells 3 and 5. Both must move back out, and the slots
    // must then be zeroed, because cells 1 and 2 are empty.
    t.Unreduce(v.data());
    for (size_t e = 0; e < 8; ++e) {
        if (e == 0 || e == 3 || e == 5)
            EXPECT_TRUE(HoldsEntry(v.data(), e, e)) << e;
        else
            EXPECT_TRUE(IsZero(v.data(), e)) << e;
    }
}

TEST(LatticeOperationsTest, ReduceThenUnreduceRestoresASparseBox)
{
    // Occupies every third cell and the whole last column, so the box ends in a run of five
    // neighbouring occupied cells, 55 to 59, after the scattered ones.
    HandTarget t;
    for (short x = 0; x < 4; ++x)
        for (short y = 0; y < 3; ++y)
            for (short z = 0; z < 5; ++z)
                if ((x * 15 + y * 5 + z) % 3 == 1 || (x == 3 && y == 2)) t.Add(x, y, z);
    CompleteQuietly(t);
    ASSERT_EQ(t.Nat(), 60u);
    std::vector<Complex> v(3 * t.Nat());
    for (size_t e = 0; e < t.Nat(); ++e) FillEntry(v.data(), e);
    const std::vector<Complex> before = v;

    t.Reduce(v.data());
    // Slot i must hold the entry of the cell where dipole i lies; true means that its position is
    // already shifted.
    for (size_t i = 0; i < t.Nat0(); ++i)
        EXPECT_TRUE(HoldsEntry(v.data(), i, static_cast<size_t>(t.GetDipoleRelativeLinearAddress(int(i), true))));

    t.Unreduce(v.data());
    for (size_t e = 0; e < t.Nat(); ++e) {
        if (t.Iocc(e))
            EXPECT_TRUE(HoldsEntry(v.data(), e, e)) << e;
        else
            EXPECT_TRUE(IsZero(v.data(), e)) << e;
    }
    // The round trip does not restore the entries of empty cells: they come back as zeros.
    EXPECT_NE(v, before);
}

TEST(LatticeOperationsTest, AFullBoxIsLeftAlone)
{
    HandTarget t;
    for (short x = 0; x < 2; ++x)
        for (short z = 0; z < 3; ++z) t.Add(x, 0, z);
    CompleteQuietly(t);
    ASSERT_EQ(t.Nat(), t.Nat0());
    std::vector<Complex> v(3 * t.Nat());
    for (size_t e = 0; e < t.Nat(); ++e) FillEntry(v.data(), e);
    const std::vector<Complex> before = v;
    // With every cell occupied, slot and cell numbers agree, so there is nothing to move or to
    // zero.
    t.Reduce(v.data());
    EXPECT_EQ(v, before);
    t.Unreduce(v.data());
    EXPECT_EQ(v, before);
}

TEST(LatticeOperationsTest, RelativeLinearAddressRunsZFastest)
{
    HandTarget t;
    // Gives only the box sizes; no dipoles are needed for addressing. The x size of 1 does not
    // enter the address and does not limit ax.
    t.AllocateArrays(1, 4, 5);
    struct Row {
        int ax, ay, az, mx, my, mz, expected;
        const char* what;
    };
    // The address is ((ax - mx) * 4 + (ay - my)) * 5 + (az - mz), without a range check: ax = 0
    // gives -20, and the last row gives (1 * 4 + 3) * 5 + 2 = 37.
    const Row rows[] = {
        {2, 1, 3, 1, 1, 1, 22, "((1 * 4) + 0) * 5 + 2"}, {1, 1, 1, 1, 1, 1, 0, "the first cell"},
        {1, 1, 2, 1, 1, 1, 1, "z is the fastest"},       {1, 2, 1, 1, 1, 1, 5, "then y"},
        {0, 1, 1, 1, 1, 1, -20, "below the first cell"}, {-2, 3, 0, -3, 0, -2, 37, "relative to another corner"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(t.GetRelativeLinearAddress(r.ax, r.ay, r.az, r.mx, r.my, r.mz), r.expected) << r.what;
}

TEST(LatticeOperationsTest, ShiftMovesTheBoxCornerToOneAndRecordsTheOffset)
{
    HandTarget t;
    t.Add(-3, 0, -2);
    t.Add(0, 0, 0);
    testutil::CaptureStream err(2);
    // Finds the box, 4 x 1 x 3 here, but leaves the points unshifted, so both kinds of address can
    // be compared.
    t.AllocateArrays();
    err.Text();
    // Unshifted points are addressed from the box corner.
    const int before0 = t.GetDipoleRelativeLinearAddress(0, false);
    const int before1 = t.GetDipoleRelativeLinearAddress(1, false);

    t.ShiftDipolesAndX();
    EXPECT_EQ(t.GetIxyz(0), P(1, 1, 1));
    EXPECT_EQ(t.GetIxyz(1), P(4, 1, 3));
    // The offset is the lower corner minus 1 on each axis; (0, 0, 0) - (-4, -1, -3) gives the
    // shifted (4, 1, 3).
    EXPECT_EQ(t.X0(), Vect3<double>(-4, -1, -3));
    EXPECT_EQ(t.DipoleVector(0), Vect3<double>(-3, 0, -2));
    EXPECT_EQ(t.DipoleVector(1), Vect3<double>(0, 0, 0));
    // The recorded limits stay in the original coordinates after the shift.
    EXPECT_EQ(t.MinnJ(), P(-3, 0, -2));
    EXPECT_EQ(t.MaxxJ(), P(0, 0, 0));
    EXPECT_EQ(t.GetDipoleRelativeLinearAddress(0, true), before0);
    EXPECT_EQ(t.GetDipoleRelativeLinearAddress(1, true), before1);
    EXPECT_EQ(before0, 0);
    EXPECT_EQ(before1, (3 * 1 + 0) * 3 + 2);
}

TEST(LatticeOperationsTest, ShiftOfABoxThatStartsAtOneChangesNothing)
{
    HandTarget t;
    t.Add(1, 1, 1);
    t.Add(2, 3, 1);
    // The limits come in pairs, lowest and highest for x, y and z. They are set by hand because
    // AllocateArrays is not called here.
    t.SetMinmax(Vect6<int>(1, 2, 1, 3, 1, 1));
    // A nonzero offset shows that a shift by zero keeps it, while PrepareX0 below clears it.
    t.X0().Set(0.5, 0.0, -2.0);
    t.ShiftDipolesAndX();
    EXPECT_EQ(t.GetIxyz(0), P(1, 1, 1));
    EXPECT_EQ(t.GetIxyz(1), P(2, 3, 1));
    EXPECT_EQ(t.X0(), Vect3<double>(0.5, 0.0, -2.0));
    t.PrepareX0();
    EXPECT_EQ(t.X0(), Vect3<double>(0, 0, 0));
}

TEST(LatticeOperationsTest, DipolePositionsScaleWithTheSpacings)
{
    HandTarget t;
    t.Add(-3, 0, -2);
    t.Add(2, 1, 0);
    CompleteQuietly(t);
    // Set after completion and still effective, so positions are worked out at each call: the
    // point (2, 1, 0) lies at (2 * 0.5, 1 * 2, 0).
    t.Dx().Set(0.5, 2.0, 1.5);
    EXPECT_EQ(t.DipoleVector(1), Vect3<double>(1.0, 2.0, 0.0));
    EXPECT_EQ(t.DipoleScalar(Vect3<short int>(1, 0, 0), 1), 1.0);
    EXPECT_EQ(t.DipoleScalar(Vect3<double>(1, 0, 0), 0), -1.5);
    EXPECT_EQ(t.DipoleScalar(Vect3<double>(0.5, -1.0, 2.0), 0), 0.5 * -1.5 + 0.0 - 2.0 * 3.0);
    // There are two dipoles, so index 2 is the first one past the end.
    EXPECT_THROW(t.DipoleVector(2), std::out_of_range);
    EXPECT_THROW(t.DipoleScalar(Vect3<double>(1, 0, 0), -1), std::out_of_range);
    EXPECT_THROW(t.GetDipoleRelativeLinearAddress(2, true), std::out_of_range);
}

TEST(LatticeOperationsTest, IncidentWaveWithoutPhaseIsTheAmplitudeEverywhere)
{
    HandTarget t;
    MakeCube(t);
    const Vect3<Complex> e0(Complex(1, 2), Complex(0, -1), Complex(3, 0));
    std::vector<Complex> cxe(3 * t.Nat());
    // A zero wave vector makes the phase factor 1. All 8 cells are written, not only the 3
    // occupied ones, so the array needs 3 * Nat entries.
    t.Evale(e0, Vect3<Complex>(), Vect3<double>(0, 0, 0), cxe.data(), nullptr);
    for (size_t e = 0; e < t.Nat(); ++e)
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(cxe[3 * e + k], e0[k]) << e << " " << k;
}

TEST(LatticeOperationsTest, IncidentWaveAdvancesItsPhaseAlongTheBox)
{
    HandTarget t;
    MakeCube(t);
    // Clears the offset, so the phase counts from the shifted positions. With the offset of -1
    // left by the completion, the first layer would have phase 0 instead of pi/2.
    t.PrepareX0();
    std::vector<Complex> cxe(3 * t.Nat());
    t.Evale(Vect3<Complex>(Complex(1, 0), Complex(), Complex()), Vect3<Complex>(), Vect3<double>(Pi / 2, 0, 0),
            cxe.data(), nullptr);
    for (size_t e = 0; e < t.Nat(); ++e) {
        // ix = 1 for the first four cells: exp(i pi/2) = i; ix = 2: -1.
        const Complex expected = e < 4 ? Complex(0, 1) : Complex(-1, 0);
        // A tolerance is needed because Pi / 2 is rounded and its computed cosine is not exactly
        // 0.
        EXPECT_NEAR(cxe[3 * e].re, expected.re, 1e-15) << e;
        EXPECT_NEAR(cxe[3 * e].im, expected.im, 1e-15) << e;
        EXPECT_EQ(cxe[3 * e + 1], Complex()) << e;
        EXPECT_EQ(cxe[3 * e + 2], Complex()) << e;
    }
}

TEST(LatticeOperationsTest, IncidentWaveOnAFullBoxIsTheSameByDipolesOrByCells)
{
    HandTarget t;
    // Fills the box of 2 x 3 x 1 cells in cell order, so entry i of both arrays below belongs to
    // the same point.
    for (short x = -1; x <= 0; ++x)
        for (short y = 0; y <= 2; ++y) t.Add(x, y, 0);
    CompleteQuietly(t);
    t.Dx().Set(1.0, 2.0, 3.0);
    ASSERT_EQ(t.Nat(), t.Nat0());
    const Vect3<Complex> e0(Complex(1, 2), Complex(0, -1), Complex(0.5, 0.25));
    const Vect3<double> akd(0.3, -0.2, 0.1);

    std::vector<Complex> byDipole(3 * t.Nat()), byCell(3 * t.Nat());
    // Nat and Nat0 are equal here, so this call goes over the dipoles.
    t.Evale(e0, Vect3<Complex>(), akd, byDipole.data(), nullptr);
    const uint32_t nat0 = t.Nat0();
    t.Nat0() = 0; // every cell is walked now
    t.Evale(e0, Vect3<Complex>(), akd, byCell.data(), nullptr);
    // Put back because the target's dipole count is wrong while it is 0.
    t.Nat0() = nat0;
    EXPECT_EQ(byDipole, byCell);

    // Dipole 4 is the unshifted point (0, 1, 0).
    const double phi = 1.0 * 2.0 * -0.2;
    // With x and z at 0 only y adds to the phase: position 1 times spacing 2 times -0.2 gives
    // -0.4.
    const Complex c(std::cos(phi), std::sin(phi));
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(byDipole[3 * 4 + k], e0[k] * c) << k;
}

} // namespace
