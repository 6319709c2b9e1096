/*
 * Checks the two-pass slab scan, in which one callback tells how many dipoles a slab has and a
 * second fills the space reserved for them. The slabs are synthetic, so the right result can be
 * computed without any geometry: a helper derives each dipole from its slab and position. The scan
 * is run at several thread counts against one sequentially built list, and once with nothing to
 * place.
 */
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/SlabScan.h"
#include "tests/util/Dipoles.h"

namespace {

// Slab s holds (s % 5) * 1500 dipoles, so some slabs are empty.
size_t SlabSize(size_t s) { return (s % 5) * 1500; }

// The position is encoded in the point. The largest slabs hold 6000 dipoles, so the last one, i =
// 5999, gets y = 59 - 30 = 29 and z = 99, which are the upper bounds expected of the box.
DipoleIndexed Expected(size_t s, size_t i)
{
    const Vect3<short int> p(static_cast<short int>(s), static_cast<short int>(i / 100 - 30),
                             static_cast<short int>(i % 100));
    return DipoleIndexed(p, static_cast<short int>(i % 3) - 1,
                         Vect3<unsigned char>(static_cast<unsigned char>(s % 4 + 1), 1, 2));
}

bool Scan(size_t slabs, int threads, std::vector<DipoleIndexed>& target, Vect3<short int>& lo, Vect3<short int>& hi)
{
    return ScanSlabsCounted(
        slabs, threads, [](size_t s, int) { return SlabSize(s); },
        [](size_t s, int, DipoleIndexed* out, size_t n, Vect3<short int>& l, Vect3<short int>& h) {
            // Exactly n entries are written, the number the first callback gave for this slab, and
            // each point widens the bounds handed to the callback.
            for (size_t i = 0; i < n; ++i) {
                out[i] = Expected(s, i);
                l.Min(out[i].GetPoint());
                h.Max(out[i].GetPoint());
            }
        },
        target, lo, hi);
}

} // namespace

// The slabs are placed in slab order after what the target held, with
// their materials and indices, and the box is widened by them, at every
// thread count.
TEST(SlabScan, JoinsSlabsInOrderAtEveryThreadCount)
{
    const size_t slabs = 23;
    const DipoleIndexed held(Vect3<short int>(-9, 0, 0), 3, Vect3<unsigned char>(7, 7, 7));
    std::vector<DipoleIndexed> expected{held};
    for (size_t s = 0; s < slabs; ++s)
        for (size_t i = 0; i < SlabSize(s); ++i) expected.push_back(Expected(s, i));

    for (int threads : {1, 2, 3, 7}) {
        SCOPED_TRACE(threads);
        std::vector<DipoleIndexed> target{held};
        Vect3<short int> minn(0, 0, 0), maxx(0, 0, 0);
        ASSERT_TRUE(Scan(slabs, threads, target, minn, maxx));
        ASSERT_EQ(target.size(), expected.size());
        EXPECT_EQ(testutil::FirstDifference(target, expected), -1);
        // The held dipole at x = -9 does not show in the minimum: only newly placed points widen
        // the box.
        EXPECT_EQ(minn, Vect3<short int>(0, -30, 0)); // the origin stays in the box
        EXPECT_EQ(maxx, Vect3<short int>(22, 29, 99));
    }
}

TEST(SlabScan, NothingFoundLeavesTargetAndBox)
{
    std::vector<DipoleIndexed> target;
    Vect3<short int> minn(-1, -2, -3), maxx(1, 2, 3);
    // With every count at zero the fill callback has no work, and being called at all is reported
    // as a failure.
    EXPECT_TRUE(ScanSlabsCounted(
        9, 4, [](size_t, int) { return size_t(0); },
        [](size_t, int, DipoleIndexed*, size_t, Vect3<short int>&, Vect3<short int>&) { ADD_FAILURE(); }, target, minn,
        maxx));
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(minn, Vect3<short int>(-1, -2, -3));
    EXPECT_EQ(maxx, Vect3<short int>(1, 2, 3));
}
