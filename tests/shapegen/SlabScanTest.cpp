#include <vector>

#include <gtest/gtest.h>

#include "shapegen/SlabScan.h"

namespace {

// Slab s holds (s % 5) * 1500 dipoles: empty slabs, slabs within one block
// and slabs over several blocks (a block holds at least 2048).
size_t SlabSize(size_t s) { return (s % 5) * 1500; }

DipoleIndexed Expected(size_t s, size_t i)
{
    const Vect3<short int> p(static_cast<short int>(s), static_cast<short int>(i / 100 - 30),
                             static_cast<short int>(i % 100));
    return DipoleIndexed(p, static_cast<short int>(i % 3) - 1,
                         Vect3<unsigned char>(static_cast<unsigned char>(s % 4 + 1), 1, 2));
}

void ScanSlab(size_t s, DipoleStream& out)
{
    for (size_t i = 0; i < SlabSize(s); ++i) {
        const DipoleIndexed d = Expected(s, i);
        out.Append(d.GetPoint(), d.GetIndex(), d.GetMaterial());
    }
}

bool Same(const DipoleIndexed& a, const DipoleIndexed& b)
{
    return a.GetPoint() == b.GetPoint() && a.GetMaterial() == b.GetMaterial() && a.GetIndex() == b.GetIndex();
}

} // namespace

// The dipoles come out in slab order with their materials and indices, and
// the box is widened by them, at every thread count, gathered in blocks or
// counted and then placed.
TEST(SlabScan, JoinsSlabsInOrderAtEveryThreadCount)
{
    const size_t slabs = 23;
    std::vector<DipoleIndexed> expected;
    for (size_t s = 0; s < slabs; ++s)
        for (size_t i = 0; i < SlabSize(s); ++i) expected.push_back(Expected(s, i));

    for (int threads : {1, 2, 3, 7}) {
        SCOPED_TRACE(threads);
        std::vector<DipoleIndexed> target;
        Vect3<short int> minn(0, 0, 0), maxx(0, 0, 0);
        ASSERT_TRUE(ScanSlabs(
            slabs, 0, threads, [](size_t s, int, DipoleStream& out) { ScanSlab(s, out); }, target, minn, maxx));
        ASSERT_EQ(target.size(), expected.size());
        size_t wrong = 0;
        for (size_t i = 0; i < target.size(); ++i) wrong += Same(target[i], expected[i]) ? 0 : 1;
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(minn, Vect3<short int>(0, -30, 0)); // the origin stays in the box
        EXPECT_EQ(maxx, Vect3<short int>(22, 29, 99));

        // Counted first, then written in place.
        std::vector<DipoleIndexed> placed;
        Vect3<short int> lo(0, 0, 0), hi(0, 0, 0);
        ASSERT_TRUE(ScanSlabsCounted(
            slabs, threads, [](size_t s, int) { return SlabSize(s); },
            [](size_t s, int, DipoleIndexed* out, size_t n, Vect3<short int>& l, Vect3<short int>& h) {
                for (size_t i = 0; i < n; ++i) {
                    out[i] = Expected(s, i);
                    l.Min(out[i].GetPoint());
                    h.Max(out[i].GetPoint());
                }
            },
            placed, lo, hi));
        ASSERT_EQ(placed.size(), expected.size());
        wrong = 0;
        for (size_t i = 0; i < placed.size(); ++i) wrong += Same(placed[i], expected[i]) ? 0 : 1;
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(lo, minn);
        EXPECT_EQ(hi, maxx);
    }
}

TEST(SlabScan, NothingFoundLeavesTargetAndBox)
{
    std::vector<DipoleIndexed> target;
    Vect3<short int> minn(-1, -2, -3), maxx(1, 2, 3);
    EXPECT_TRUE(ScanSlabs(
        9, 100, 4, [](size_t, int, DipoleStream&) {}, target, minn, maxx));
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(minn, Vect3<short int>(-1, -2, -3));
    EXPECT_EQ(maxx, Vect3<short int>(1, 2, 3));
}
