// Slab builds: the part of a target along one axis is exactly the whole
// target's dipoles there, for cuts on every axis (empty slabs, slabs of one
// plane, cuts through clone copies), and slabs completed with their joined
// facts are the completed whole target's parts.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "General/Threads.h"
#include "shapegen/ConstructTarget.h"
#include "tests/util/Dipoles.h"
#include "tests/util/TestUtil.h"

namespace {

// One target: a label for failure messages, its description string, and the half-width of the cube
// centred on the origin in which it is built.
struct Row {
    const char* what;
    std::string text;
    int limit;
};

// GoogleTest finds this overload by argument type and uses it to show a failing parameter as
// readable text instead of raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.what << ": " << r.text; }

// A std::string and not a char pointer, so that the rows can join it to literals with the plus
// operator.
const std::string data = DDA_DATA_DIR;

// The limit is chosen per row. Most leave room around the figure, while "copies leaving the
// limits" uses steps of 10 against a limit of 8 so that the cube itself cuts copies off.
std::vector<Row> Rows()
{
    return {
        {"copies along x", "Brick(z,4,4,4,0)^Clone(3,10,0,0);", 24},
        {"two clonings make an array", "Brick(z,4,4,4,0)^Clone(2,10,0,0,2,0,10,0);", 24},
        {"a cloning backwards after one forwards", "Brick(z,0,0,0,0)^Clone(2,10,0,0)^Clone(1,0,-5,0);", 24},
        {"overlapping copies: the earlier wins", "Brick(z,4,4,4,0)^Clone(3,2,0,0);", 24},
        {"a diagonal cloning of a combination",
         "Ellipsoid(z,10,10,10,0)&Rotate(x,30)&Compose(2,1,3) OR Brick(z,4,4,4,0)&ShiftB(9,0,0)^Clone(2,0,7,3);", 24},
        {"copies leaving the limits", "Brick(z,6,6,6,0)^Clone(3,10,0,0,2,0,10,0);", 8},
        {"periodicity", "Brick(z,20,20,2,0)^Periodic(21,21);", 24},
        {"a negation", "NOT Brick(z,8,8,8,0) AND Ellipsoid(z,10,10,10,0);", 16},
        {"an absolute figure", "FromFile(" + data + "/dipoles.txt);", 24},
        {"a filed figure", "Polyhedron(z," + data + "/polyhedron.txt);", 24},
        {"an aggregate", "Aggregate(2," + data + "/aggregate.txt)^Clone(1,0,0,9);", 32},
    };
}

// Both bounds are inclusive and the order of the input is kept. As Same compares position by
// position, a slab has to list its dipoles in the whole target's order, not just contain the same
// ones.
std::vector<DipoleIndexed> Within(const std::vector<DipoleIndexed>& all, size_t k, int lo, int hi)
{
    std::vector<DipoleIndexed> part;
    for (const DipoleIndexed& d : all)
        if (d[k] >= lo && d[k] <= hi) part.push_back(d);
    return part;
}

bool Same(const std::vector<DipoleIndexed>& a, const std::vector<DipoleIndexed>& b)
{
    return testutil::FirstDifference(a, b) == -1;
}

class SlabBuild : public ::testing::TestWithParam<Row> {
protected:
    // The thread count set in the test body outlives it. Resetting it here also covers the case
    // where an ASSERT leaves the body early.
    void TearDown() override { SetThreadCount(0); }
};

TEST_P(SlabBuild, SlabsAreTheWholeTargetsParts)
{
    const Row& r = GetParam();
    const Vect3<double> minn(-r.limit, -r.limit, -r.limit), maxx(r.limit, r.limit, r.limit);
    testutil::CaptureStream err(2);
    ConstructTarget whole(nullptr, minn, maxx);
    ASSERT_TRUE(whole.FromString(r.text));
    ASSERT_TRUE(whole.Build());
    // An empty target would make every slab comparison pass trivially and leave the extremes
    // computed below at their starting values.
    ASSERT_FALSE(whole.Dipoles().empty());
    // The whole target is deliberately not completed: PostBuild would shift its points, and they
    // could no longer be compared with the slabs' unshifted ones.
    const std::vector<DipoleIndexed>& all = whole.Dipoles();

    for (size_t k = 0; k < 3; ++k) {
        SetThreadCount(static_cast<int>(k) + 1); // 1, 2 and 3 threads
        // Starting from the opposite ends of the short range, the first dipole replaces both
        // values.
        int a = 32767, b = -32768;
        for (const DipoleIndexed& d : all) {
            a = std::min<int>(a, d[k]);
            b = std::max<int>(b, d[k]);
        }
        // For a = -10 and b = 10, m is 0 and the cuts are -15..-11, -10..-10, -9..0, 1..13 and
        // 20..30. The middle three cover a..b without gap or overlap, which the total below
        // depends on; the outer two hold nothing.
        const int m = (a + b) / 2;
        // Empty before and after, one plane, then the rest in two.
        const int cuts[][2] = {{a - 5, a - 1}, {a, a}, {a + 1, m}, {m + 1, b + 3}, {b + 10, b + 20}};
        size_t total = 0;
        ConstructTarget::SlabFacts joined;
        for (const auto& c : cuts) {
            SCOPED_TRACE(testing::Message() << "axis " << k << ", slab " << c[0] << " to " << c[1]);
            ConstructTarget slab(nullptr, minn, maxx);
            ASSERT_TRUE(slab.FromString(r.text));
            ASSERT_TRUE(slab.BuildSlab(static_cast<Axis>(k), c[0], c[1]));
            EXPECT_TRUE(Same(slab.Dipoles(), Within(all, k, c[0], c[1])));
            total += slab.Dipoles().size();
            // Facts are folded one slab at a time, starting from a default-constructed value. The
            // empty slabs take part as well, so they must not disturb the joined box or count.
            joined = ConstructTarget::JoinSlabFacts(joined, slab.GetSlabFacts());
        }
        // Catches a dipole that two neighbouring slabs both claim or both miss at a cut.
        EXPECT_EQ(total, all.size());
        EXPECT_EQ(joined.dipoles, all.size());
        EXPECT_EQ(joined.minnJ, whole.GetMinnJ());
        EXPECT_EQ(joined.maxxJ, whole.GetMaxxJ());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SlabBuild, ::testing::ValuesIn(Rows()));

// Three z-slabs of an aggregate, completed with their joined facts: each is
// the completed whole target's part, with the whole target's box, offset,
// compositions, anisotropy and orientations, and the occupancy maps of the
// slabs add up to the whole target's.
TEST(SlabBuildCompletion, CompletedSlabsAreTheCompletedTargetsParts)
{
    const std::string text = "Aggregate(2," + data + "/aggregate.txt)^Clone(1,0,0,9);";
    const Vect3<double> minn(-32, -32, -32), maxx(32, 32, 32);
    testutil::CaptureStream err(2);
    ConstructTarget whole(nullptr, minn, maxx);
    ASSERT_TRUE(whole.FromString(text));
    ASSERT_TRUE(whole.Build());
    whole.PostBuild();
    // A target without orientations would let the angle comparison below pass without testing
    // anything.
    ASSERT_EQ(whole.Ianiso(), TargetIsDisoriented);

    // Adjacent inclusive ranges covering the full limits, so each z plane belongs to exactly one
    // slab.
    const int cuts[][2] = {{-32, -3}, {-2, 4}, {5, 32}};
    std::vector<ConstructTarget*> slabs;
    // All slabs must be built and joined before the first one is completed, because a slab alone
    // does not know the box of the whole target. This is why they are kept in a vector and
    // completed in a second loop.
    ConstructTarget::SlabFacts joined;
    for (const auto& c : cuts) {
        slabs.push_back(new ConstructTarget(nullptr, minn, maxx));
        ASSERT_TRUE(slabs.back()->FromString(text));
        ASSERT_TRUE(slabs.back()->BuildSlab(AxisZ, c[0], c[1]));
        joined = ConstructTarget::JoinSlabFacts(joined, slabs.back()->GetSlabFacts());
    }
    std::vector<int> cells(whole.Nat(), 0);
    // The completed whole target has 1-based coordinates while the cuts are in the original ones.
    // If the lowest z were -7, the shift would be 8 and the cut -2..4 would become 6..12.
    const int shift = 1 - joined.minnJ[2];
    for (size_t s = 0; s < slabs.size(); ++s) {
        ConstructTarget& t = *slabs[s];
        t.CompleteSlab(joined);
        SCOPED_TRACE(s);
        EXPECT_EQ(t.Nx(), whole.Nx());
        EXPECT_EQ(t.Ny(), whole.Ny());
        EXPECT_EQ(t.Nz(), whole.Nz());
        EXPECT_EQ(t.Nat(), whole.Nat());
        EXPECT_EQ(t.X0(), whole.X0());
        EXPECT_EQ(t.NcompNeed(), whole.NcompNeed());
        EXPECT_EQ(t.Ianiso(), whole.Ianiso());
        EXPECT_EQ(t.Angles(), whole.Angles());
        // Nat is the cell count of the whole box even for a slab, whereas Nat0 counts just the
        // slab's own dipoles.
        EXPECT_EQ(t.Nat0(), t.Dipoles().size());
        EXPECT_TRUE(Same(t.Dipoles(), Within(whole.Dipoles(), 2, cuts[s][0] + shift, cuts[s][1] + shift)));
        for (size_t i = 0; i < t.Nat(); ++i) cells[i] += t.Iocc(i);
    }
    size_t differ = 0;
    // The maps are summed, so a cell claimed by two slabs gives 2 and is caught just like a
    // missing one. Counting the mismatches yields one failure instead of one per cell.
    for (size_t i = 0; i < whole.Nat(); ++i) differ += cells[i] != whole.Iocc(i) ? 1 : 0;
    EXPECT_EQ(differ, 0u);
    for (ConstructTarget* t : slabs) delete t;
}

} // namespace

namespace {

// Build and BuildSlab report their progress on the calling thread: never
// decreasing, within [0, 1], ending with exactly 1, at one thread and at
// several.
TEST(SlabBuildProgress, ReportsOnTheCallerAndEndsWithOne)
{
    testutil::CaptureStream err(2);
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        SetThreadCount(threads);
        for (bool slab : {false, true}) {
            ConstructTarget t(nullptr, Vect3<double>(-16, -16, -16), Vect3<double>(16, 16, 16));
            ASSERT_TRUE(t.FromString("Ellipsoid(z,12,10,8,0) AND NOT Brick(z,8,8,8,0)&Rotate(x,30);"));
            const std::thread::id caller = std::this_thread::get_id();
            std::vector<double> reports;
            // Remembers whether any report came from another thread; once true it stays true.
            bool elsewhere = false;
            t.SetProgress([&](double f) {
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                reports.push_back(f);
            });
            ASSERT_TRUE(slab ? t.BuildSlab(AxisY, -3, 5) : t.Build());
            EXPECT_FALSE(elsewhere);
            // Has to stop the test, since front and back on an empty vector are undefined.
            ASSERT_FALSE(reports.empty());
            EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
            EXPECT_GE(reports.front(), 0.0);
            // Compared exactly: a final value that is merely close to 1 through summed fractions
            // would fail.
            EXPECT_EQ(reports.back(), 1.0);
        }
    }
    SetThreadCount(0);
}

} // namespace
