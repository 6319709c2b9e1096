/*
 * Takes a ConstructTarget from text to finished output: FromString or FromFile parses within the
 * limits given at construction, Build scans the lattice and adds the clones, PostBuild completes
 * the result for a solver, and SaveVtr writes it for viewing. The expected dipoles come from
 * inequalities over a box, from a small model of cloning, or from counts worked out by hand.
 * Checks of the status depend on the order of calls, since a refused Build overwrites the status
 * that the parse left.
 */
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/ConstructTarget.h"
#include "shapegen/Constructor.h"
#include "tests/shapegen/ConstructionTestFigures.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Points;

// Both limits are lattice points and both are scanned, so each axis holds 64 + 64 + 1 = 129
// points.
const Vect3<double> batchMinn(-64, -64, -64);
const Vect3<double> batchMaxx(64, 64, 64);
// Limits for the tests where the size of the box does not matter.
const Vect3<double> smallMinn(-6, -6, -6);
const Vect3<double> smallMaxx(6, 6, 6);
// The batch limits along x.
const Vect3<double> lineMinn(-64, -8, -8);
// Narrow in y and z to keep the scan small: 129 * 17 * 17 points, while clones still have the full
// length along x to run in.
const Vect3<double> lineMaxx(64, 8, 8);

// Keeps the coordinates alone. A test that cares about composition, angle index or order has to go
// through Dipoles() itself.
Points PointsOf(const ConstructTarget& t)
{
    Points pts;
    for (const DipoleIndexed& d : t.Dipoles()) pts.insert(pointset::Point{{d[0], d[1], d[2]}});
    return pts;
}

// The strict comparison of neighbours settles order and uniqueness in one pass, because two equal
// dipoles side by side fail it too. Empty and one-element lists pass.
bool IsSortedAndUnique(const std::vector<DipoleIndexed>& v)
{
    for (size_t i = 1; i < v.size(); ++i)
        if (!(v[i - 1] < v[i])) return false;
    return true;
}

// Parses and builds text within the limits; the messages are swallowed.
bool Make(ConstructTarget& t, const std::string& text)
{
    // The capture ends with this function, so a test that compares messages must call FromString
    // and Build under a capture of its own. Build is not tried after a failed parse.
    testutil::CaptureStream err(2);
    return t.FromString(text) && t.Build();
}

TEST(ConstructTarget, ParsesAndBuildsWithItsMessages)
{
    ConstructTarget t(nullptr, Vect3<double>(-12, -12, -12), Vect3<double>(12, 12, 12));
    testutil::CaptureStream err(2);
    ASSERT_TRUE(t.FromString(std::string("Ellipsoid(z,10,10,10,0) AND NOT Brick(z,8,8,8,0);")));
    ASSERT_TRUE(t.Build());
    // The names appear in the order of evaluation, operands before operators: NOT follows its
    // brick and AND comes last. The count is 4169 lattice points in the sphere of radius 10 less
    // the 9 * 9 * 9 = 729 of the brick, which lies wholly inside it: 3440.
    EXPECT_EQ(err.Text(), "Ellipsoid\nBrick\nNOT\nAND\n"
                          "ConstructTarget::Build. Started.\n"
                          "ConstructTarget::Build. Target consist of 3440 dipoles.\n");
    EXPECT_EQ(t.GetStatus(), ConstructorNoError);
    EXPECT_EQ(t.Receipt(), "Ellipsoid(z,10,10,10,0) AND NOT Brick(z,8,8,8,0);");
    EXPECT_TRUE(IsSortedAndUnique(t.Dipoles()));
    // The ellipsoid's parameters act as semi-axes and the brick's as full edges. Both surfaces
    // belong to their figures, so an edge of 8 removes the points from -4 to 4.
    EXPECT_TRUE(pointset::Same(PointsOf(t), pointset::Where(pointset::Box(-12, 12), [](int x, int y, int z) {
                                   return x * x + y * y + z * z <= 100 &&
                                          !(std::abs(x) <= 4 && std::abs(y) <= 4 && std::abs(z) <= 4);
                               })));
    EXPECT_EQ(t.GetMinnJ(), Vect3<short int>(-10, -10, -10));
    EXPECT_EQ(t.GetMaxxJ(), Vect3<short int>(10, 10, 10));
}

TEST(ConstructTarget, AFigureCoveringTheBoxFillsItFacesIncluded)
{
    // The brick reaches 100 from the origin on each side, so the limits alone decide which points
    // are kept.
    ConstructTarget t(nullptr, batchMinn, batchMaxx);
    ASSERT_TRUE(Make(t, "Brick(z,200,200,200,0);"));
    EXPECT_EQ(t.Dipoles().size(), 129u * 129u * 129u);
    EXPECT_EQ(t.GetMinnJ(), Vect3<short int>(-64, -64, -64));
    EXPECT_EQ(t.GetMaxxJ(), Vect3<short int>(64, 64, 64));
    EXPECT_TRUE(IsSortedAndUnique(t.Dipoles()));
}

TEST(ConstructTarget, TheScanStartsAtTheTruncatedLowerLimit)
{
    // x runs from trunc(-2.5) = -2 while x <= 2.5.
    ConstructTarget t(nullptr, Vect3<double>(-2.5, -0.5, -0.5), Vect3<double>(2.5, 0.5, 0.5));
    ASSERT_TRUE(Make(t, "Brick(z,100,100,100,0);"));
    // Along y and z the scan starts at trunc(-0.5) = 0 and ends there too, which leaves a single
    // row of five points.
    EXPECT_TRUE(pointset::Same(PointsOf(t), Points{{{-2, 0, 0}}, {{-1, 0, 0}}, {{0, 0, 0}}, {{1, 0, 0}}, {{2, 0, 0}}}));
}

struct LimitsRow {
    const char* what;
    Vect3<double> minn, maxx;
    // Whether FromString accepts the limits. The string parsed is the same valid one for each row,
    // so the limits alone decide.
    bool ok;
};

// GoogleTest finds this overload by argument-dependent lookup and names the row in its output,
// instead of dumping the bytes of the struct.
void PrintTo(const LimitsRow& row, std::ostream* os) { *os << row.what; }

const double inf = INFINITY;
// The 16-bit rows turn on the shift that makes the lowest coordinate of the box 1. From 0 to 32766
// the highest becomes 32767, which still fits a short; from 0 to 32767 it becomes 32768, which
// does not. Limits of 16000 to 32767 are refused for the same reason, as the box is stretched back
// to 0.
const std::vector<LimitsRow> limitsRows = {
    {"the batch limits", batchMinn, batchMaxx, true},
    {"equal on one axis", Vect3<double>(-5, 2, -5), Vect3<double>(5, 2, 5), false},
    {"reversed on one axis", Vect3<double>(-5, -5, 6), Vect3<double>(5, 5, 5), false},
    {"not a number", Vect3<double>(NAN, -5, -5), Vect3<double>(5, 5, 5), false},
    {"not finite", Vect3<double>(-inf, -5, -5), Vect3<double>(5, 5, 5), false},
    {"a scanned point beyond 16 bits", Vect3<double>(-1, -1, -1), Vect3<double>(40000, 1, 1), false},
    {"an offset of the shift beyond 16 bits", Vect3<double>(-32768, -1, -1), Vect3<double>(-32000, 1, 1), false},
    {"the widest extent", Vect3<double>(0, -1, -1), Vect3<double>(32766, 1, 1), true},
    {"shifted coordinates beyond 16 bits", Vect3<double>(0, -1, -1), Vect3<double>(32767, 1, 1), false},
    {"the box always holds the origin", Vect3<double>(16000, -1, -1), Vect3<double>(32767, 1, 1), false},
    // 1261 points round up to 1280 and 1280^3 < 2^31; 1281 round up to 1296.
    {"cell addresses within int", Vect3<double>(-630, -630, -630), Vect3<double>(630, 630, 630), true},
    {"cell addresses beyond int", Vect3<double>(-640, -640, -640), Vect3<double>(640, 640, 640), false},
};

class ConstructTargetLimitsTest : public ::testing::TestWithParam<LimitsRow> {};

TEST_P(ConstructTargetLimitsTest, LimitsThatCannotHoldATargetAreWrong)
{
    const LimitsRow& row = GetParam();
    ConstructTarget t(nullptr, row.minn, row.maxx);
    testutil::CaptureStream err(2);
    EXPECT_EQ(t.FromString(std::string("Brick(z,2,2,2,0);")), row.ok);
    if (row.ok) {
        EXPECT_EQ(t.GetStatus(), ConstructorNoError);
        // An accepted row is only parsed, never built, so the figure's name is the whole output.
        EXPECT_EQ(err.Text(), "Brick\n");
        return;
    }
    // Has to be checked before Build, which replaces the status with ConstructorIsInvalid.
    EXPECT_EQ(t.GetStatus(), ConstructorWrongLimits);
    EXPECT_FALSE(t.Build());
    EXPECT_EQ(t.GetStatus(), ConstructorIsInvalid);
    // No "Brick" line precedes the error: the limits are judged before any figure of the string is
    // reported.
    EXPECT_EQ(err.Text(), "ConstructTarget::FromString. Constructor detected wrong limits.\n"
                          "Constructor::Build. Invalid constructor or status.\n");
    EXPECT_TRUE(t.Dipoles().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ConstructTargetLimitsTest, ::testing::ValuesIn(limitsRows));

TEST(ConstructTarget, WithoutLimitsEveryStringIsRefused)
{
    // The constructor without limits leaves the target unable to parse, and even a valid string
    // ends in ConstructorWrongLimits.
    ConstructTarget t(nullptr);
    testutil::CaptureStream err(2);
    EXPECT_FALSE(t.FromString(std::string("Brick(z,2,2,2,0);")));
    EXPECT_EQ(t.GetStatus(), ConstructorWrongLimits);
}

TEST(ConstructTarget, BuildRefusesAStringThatDidNotParseOrWasReset)
{
    ConstructTarget t(nullptr, smallMinn, smallMaxx);
    {
        // This capture has its own block so that the message of a Build before any parse is
        // compared alone. The later capture gathers everything up to the end of the test.
        testutil::CaptureStream err(2);
        EXPECT_FALSE(t.Build());
        EXPECT_EQ(err.Text(), "Constructor::Build. Invalid constructor or status.\n");
    }
    EXPECT_EQ(t.GetStatus(), ConstructorIsInvalid);

    testutil::CaptureStream err(2);
    EXPECT_FALSE(t.FromString(std::string("Sphere(z,1,1,1,0);")));
    EXPECT_EQ(t.GetStatus(), ConstructorInvalidKeyword);
    EXPECT_FALSE(t.Build());
    EXPECT_EQ(t.GetStatus(), ConstructorIsInvalid);

    // Reset clears the failure that the refused Build left, and the same object can then parse and
    // build another string.
    t.Reset();
    EXPECT_EQ(t.GetStatus(), ConstructorNoError);
    ASSERT_TRUE(t.FromString(std::string("Brick(z,2,2,2,0);")));
    ASSERT_TRUE(t.Build());
    t.Reset();
    // After a successful build, Reset drops the dipoles, the receipt and the parsed string
    // together, so nothing of the old target can be read or built.
    EXPECT_TRUE(t.Dipoles().empty());
    EXPECT_TRUE(t.Receipt().empty());
    EXPECT_EQ(t.GetConstructor()->GetString(), nullptr);
    // Nothing is left to build until the next FromString.
    EXPECT_FALSE(t.Build());
    // A refused Build writes only its one line, without "Started", and the rejected string leaves
    // only the keyword error. The 27 dipoles are 3 * 3 * 3, as an edge of 2 covers -1 to 1.
    EXPECT_EQ(err.Text(), "Error: Invalid keyword Sphere\n"
                          "Constructor::Build. Invalid constructor or status.\n"
                          "Brick\n"
                          "ConstructTarget::Build. Started.\n"
                          "ConstructTarget::Build. Target consist of 27 dipoles.\n"
                          "Constructor::Build. Invalid constructor or status.\n");
}

TEST(ConstructTarget, ASecondBuildBuildsTheTargetAgain)
{
    ConstructTarget t(nullptr, smallMinn, smallMaxx);
    ASSERT_TRUE(Make(t, "Brick(z,4,4,4,0)^Clone(1,10,0,0);"));
    // Taken by value, so that the second Build cannot change what it is compared with. Build has
    // to start from an empty list: adding to the old one would raise the count or leave
    // duplicates.
    const std::vector<DipoleIndexed> first = t.Dipoles();
    testutil::CaptureStream err(2);
    ASSERT_TRUE(t.Build());
    EXPECT_EQ(t.Dipoles().size(), first.size());
    EXPECT_TRUE(IsSortedAndUnique(t.Dipoles()));
}

struct CloneRow {
    const char* what;
    const char* text;
    // Dipoles after cloning, the original body included and each shared point counted once.
    size_t count;
    // The extent must cover the copies as well as the scanned body.
    Vect3<short int> minnJ, maxxJ;
};

void PrintTo(const CloneRow& row, std::ostream* os) { *os << row.what; }

// The amount counts added copies, so Clone(3,10,0,0) gives four bricks and the highest x is 2 + 3
// * 10 = 32. With a step of 2 the bricks overlap and fill x from -2 to 8: 11 layers of 25 points.
// Backwards by 3 the copies stop at -63, which makes 21 of them plus the original, 22. An amount
// of 4000000000 does not fit a signed 32-bit int.
const std::vector<CloneRow> cloneRows = {
    {"four bricks", "Brick(z,4,4,4,0)^Clone(3,10,0,0);", 4 * 125, Vect3<short int>(-2, -2, -2),
     Vect3<short int>(32, 2, 2)},
    {"overlapping copies hold each point once", "Brick(z,4,4,4,0)^Clone(3,2,0,0);", 11 * 25,
     Vect3<short int>(-2, -2, -2), Vect3<short int>(8, 2, 2)},
    {"a later cloning copies the copies", "Brick(z,0,0,0,0)^Clone(2,10,0,0)^Clone(1,0,-5,0);", 6,
     Vect3<short int>(0, -5, 0), Vect3<short int>(20, 0, 0)},
    {"a copy on the limit is dropped", "Brick(z,0,0,0,0)^Clone(1,64,0,0);", 1, Vect3<short int>(0, 0, 0),
     Vect3<short int>(0, 0, 0)},
    {"a copy just inside is kept", "Brick(z,0,0,0,0)^Clone(1,63,0,0);", 2, Vect3<short int>(0, 0, 0),
     Vect3<short int>(63, 0, 0)},
    {"a huge amount stops at the limits", "Brick(z,0,0,0,0)^Clone(4000000000,1,0,0);", 64, Vect3<short int>(0, 0, 0),
     Vect3<short int>(63, 0, 0)},
    {"backwards too", "Brick(z,0,0,0,0)^Clone(4000000000,-3,0,0);", 22, Vect3<short int>(-63, 0, 0),
     Vect3<short int>(0, 0, 0)},
    {"a zero vector adds nothing", "Brick(z,0,0,0,0)^Clone(4000000000,0,0,0);", 1, Vect3<short int>(0, 0, 0),
     Vect3<short int>(0, 0, 0)},
    {"a shift beyond 16 bits leaves the limits", "Brick(z,0,0,0,0)^Clone(3,1e6,0,0,3,-70000,0,0);", 1,
     Vect3<short int>(0, 0, 0), Vect3<short int>(0, 0, 0)},
    {"no wrap-around brings a copy back", "Brick(z,0,0,0,0)^Clone(3,30000,0,0);", 1, Vect3<short int>(0, 0, 0),
     Vect3<short int>(0, 0, 0)},
    {"a zero amount is skipped", "Brick(z,0,0,0,0)^Clone(0,1,0,0);", 1, Vect3<short int>(0, 0, 0),
     Vect3<short int>(0, 0, 0)},
};

class ConstructTargetCloneTest : public ::testing::TestWithParam<CloneRow> {};

TEST_P(ConstructTargetCloneTest, CopiesLieStrictlyInsideTheLimits)
{
    const CloneRow& row = GetParam();
    ConstructTarget t(nullptr, lineMinn, lineMaxx);
    ASSERT_TRUE(Make(t, row.text));
    EXPECT_EQ(t.Dipoles().size(), row.count);
    // The count alone could hide a duplicate that makes up for a lost point; together with this
    // check it cannot.
    EXPECT_TRUE(IsSortedAndUnique(t.Dipoles()));
    EXPECT_EQ(t.GetMinnJ(), row.minnJ);
    EXPECT_EQ(t.GetMaxxJ(), row.maxxJ);
}

INSTANTIATE_TEST_SUITE_P(Table, ConstructTargetCloneTest, ::testing::ValuesIn(cloneRows));

// Where copies meet, the copy of the dipole earlier in dipole order wins,
// and dipoles already there win over every copy: checked point by point
// against that rule for figures of two compositions, along vectors forward
// and backward in dipole order, with several groups; also for a body that
// reaches the limits, whose copies land strictly inside them only.
TEST(ConstructTarget, OverlappingClonesKeepTheEarliestDipolesComposition)
{
    // Each four numbers are one group, an amount and then its vector; a list of eight applies two
    // groups in turn. The amount 40 along (1,1,1) runs out of the limits of 20 from wherever it
    // starts.
    const std::vector<std::vector<int>> groups = {
        {3, 2, 1, 0},  {5, -1, 0, 1}, {4, 0, 1, -2, 2, 3, 0, 0},
        {40, 1, 1, 1}, {2, 0, 0, -1}, {7, -2, 3, 0, 3, 1, -1, 1},
    };
    const Vect3<double> minn(-20, -20, -20), maxx(20, 20, 20);
    for (const char* base : {"Ellipsoid(z,5,3,2,0)&Compose(2,3,4) OR Brick(z,6,2,8,0)&ShiftB(3,1,0)",
                             "Brick(z,40,4,40,0)&Compose(2,3,4) OR Ellipsoid(z,5,3,2,0)&ShiftB(0,5,0)"})
        for (const std::vector<int>& g : groups) {
            std::string clone;
            for (int v : g) clone += (clone.empty() ? "" : ",") + std::to_string(v);
            // The plain target supplies the scanned dipoles and their compositions, so the model
            // below has to predict the cloning only.
            ConstructTarget plain(nullptr, minn, maxx), cloned(nullptr, minn, maxx);
            ASSERT_TRUE(Make(plain, std::string(base) + ";"));
            ASSERT_TRUE(Make(cloned, std::string(base) + "^Clone(" + clone + ");"));
            // The map sorts by the same order of points as the dipoles, and walking it therefore
            // visits the sources in dipole order.
            std::map<Vect3<short int>, Vect3<unsigned char>> expected;
            for (const DipoleIndexed& d : plain.Dipoles()) expected[d.GetPoint()] = d.GetMaterial();
            for (size_t k = 0; k < g.size(); k += 4) {
                // A group copies only what was there before it began. Without this snapshot the
                // loop would also meet the copies it is inserting and clone them again. The next
                // group takes a new snapshot and so does copy them.
                const std::map<Vect3<short int>, Vect3<unsigned char>> before = expected;
                for (const auto& d : before) // in dipole order: the first insertion wins
                    for (int j = 1; j <= g[k]; ++j) {
                        // Computed in int and tested against the limits before narrowing to short.
                        // The source is the outer loop, so its place in dipole order counts before
                        // the number of steps: with vector (1,0,0) and sources at x = 0 and 1, a
                        // free point at x = 2 takes the composition of 0, two steps away, not of
                        // 1.
                        const int q[3] = {d.first[0] + j * g[k + 1], d.first[1] + j * g[k + 2],
                                          d.first[2] + j * g[k + 3]};
                        // Copies on the limit are left out, though the scan keeps dipoles there:
                        // the 40-wide brick has points at 20 itself.
                        if (std::abs(q[0]) >= 20 || std::abs(q[1]) >= 20 || std::abs(q[2]) >= 20) continue;
                        // emplace leaves an existing entry alone, which is how both the scanned
                        // dipoles and the earlier copies win.
                        expected.emplace(Vect3<short int>(q[0], q[1], q[2]), d.second);
                    }
            }
            std::map<Vect3<short int>, Vect3<unsigned char>> got;
            for (const DipoleIndexed& d : cloned.Dipoles()) got[d.GetPoint()] = d.GetMaterial();
            // Needed beside the comparison of maps, since the map would merge duplicates and hide
            // a wrong order.
            EXPECT_TRUE(IsSortedAndUnique(cloned.Dipoles())) << clone;
            EXPECT_EQ(got.size(), expected.size()) << base << " " << clone;
            EXPECT_TRUE(got == expected) << base << " " << clone;
        }
}

TEST(ConstructTarget, ClonesAreTheBricksMovedAlongTheVector)
{
    ConstructTarget t(nullptr, lineMinn, lineMaxx);
    ASSERT_TRUE(Make(t, "Brick(z,4,4,4,0)&Compose(2,2,2)^Clone(3,10,0,0);"));
    EXPECT_TRUE(pointset::Same(PointsOf(t), pointset::Where(pointset::Box(-3, 33), [](int x, int y, int z) {
                                   // Position within the period of 10, counted from the brick's
                                   // lower face. The second remainder is needed because % keeps
                                   // the sign of a negative operand: x = -3 gives -1, then 9, and
                                   // is rejected, while x = 8 gives 0 and starts the first copy.
                                   const int dx = ((x + 2) % 10 + 10) % 10;
                                   return x >= -2 && x <= 32 && dx <= 4 && std::abs(y) <= 2 && std::abs(z) <= 2;
                               })));
    for (const DipoleIndexed& d : t.Dipoles()) {
        ASSERT_EQ(d.GetMaterial(), Vect3<unsigned char>(2, 2, 2));
        ASSERT_EQ(d.GetIndex(), -1);
    }
}

TEST(ConstructTarget, ScannedDipolesWinOverCopies)
{
    // Must come before the parse, which has to know the keyword TestAggregate.
    constructiontest::RegisterTestFigures();
    ConstructTarget t(nullptr, smallMinn, smallMaxx);
    ASSERT_TRUE(Make(t, "TestAggregate()^Clone(2,1,0,0);"));
    std::vector<int> xs, indices;
    for (const DipoleIndexed& d : t.Dipoles()) {
        xs.push_back(d[0]);
        indices.push_back(d.GetIndex());
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 1, 2, 3, 4}));
    // The scanned points 0, 1 and 2 carry the indices 3, 4 and 5. Copies also land on 1 and 2 but
    // do not replace them; only 3 and 4 are new, and a copy carries -1 instead of its source's
    // index.
    EXPECT_EQ(indices, (std::vector<int>{3, 4, 5, -1, -1}));
}

TEST(ConstructTarget, AnAmountThatIsNoCountIsIgnoredWithAMessage)
{
    ConstructTarget t(nullptr, smallMinn, smallMaxx);
    testutil::CaptureStream err(2);
    ASSERT_TRUE(t.FromString(std::string("Brick(z,0,0,0,0)^Clone(-2,1,0,0,1,0,1,0);")));
    ASSERT_TRUE(t.Build());
    // The amount is judged during Build, not while parsing, so its message follows "Started".
    // Groups are numbered from 1, and the second still runs: the origin and its copy at (0,1,0)
    // make two dipoles.
    EXPECT_EQ(err.Text(), "Brick\n"
                          "ConstructTarget::Build. Started.\n"
                          "Constructor::GetCloneAmount. Clone amount -2 is not a count; cloning 1 is ignored.\n"
                          "ConstructTarget::Build. Target consist of 2 dipoles.\n");
}

TEST(ConstructTarget, PostBuildCompletesTheTargetForASolver)
{
    // The figure lies away from the origin; the box still holds the origin.
    ConstructTarget t(nullptr, Vect3<double>(-16, -16, -16), Vect3<double>(16, 16, 16));
    ASSERT_TRUE(Make(t, "Brick(z,2,2,2,0)&ShiftB(10,10,10)&Compose(1,2,1);"));
    ASSERT_EQ(t.Dipoles().size(), 27u);
    t.PostBuild();
    // The brick covers 9 to 11, and with the origin the box runs from 0 to 11, 12 points a side
    // and 12 * 12 * 12 = 1728 cells. Nat counts those cells, Nat0 the dipoles.
    EXPECT_EQ(t.Nx(), 12);
    EXPECT_EQ(t.Ny(), 12);
    EXPECT_EQ(t.Nz(), 12);
    EXPECT_EQ(t.Nat(), 1728u);
    EXPECT_EQ(t.Nat0(), 27u);
    EXPECT_EQ(t.X0(), Vect3<double>(-1, -1, -1));
    // Coordinates are shifted by minus X0, so the lowest corner 9 is stored as 10.
    EXPECT_EQ(t.GetIxyz(0), Vect3<short int>(10, 10, 10));
    size_t occupied = 0;
    for (size_t i = 0; i < t.Nat(); ++i) occupied += t.Iocc(i);
    EXPECT_EQ(occupied, 27u);
    // The highest composition number in use. As Compose(1,2,1) differs between the axes, the
    // target is anisotropic.
    EXPECT_EQ(t.NcompNeed(), 2);
    EXPECT_EQ(t.Ianiso(), TargetIsAnisotropic);
    EXPECT_TRUE(t.Angles().empty());
}

TEST(ConstructTarget, AFigureReadFromAFileGivesTheLatticeVectors)
{
    constructiontest::RegisterTestFigures();
    ConstructTarget t(nullptr, Vect3<double>(-4, -4, -4), Vect3<double>(4, 4, 4));
    ASSERT_TRUE(Make(t, "TestFiled(first);"));
    testutil::CaptureStream err(2);
    t.PostBuild();
    // Differs from the (1,0,0) that a plain brick's target has for its first vector, which shows
    // that the figure's value was taken over.
    EXPECT_EQ(t.A1(), Vect3<double>(0, 0, 1));
    EXPECT_EQ(t.A2(), Vect3<double>(0, 1, 0));
    // Replaces also the offset of the shift.
    EXPECT_EQ(t.X0(), Vect3<double>(-1, -1, -1));
    EXPECT_EQ(t.Ianiso(), TargetIsIsotropic);
}

TEST(ConstructTarget, AnAggregateGivesADisorientedTargetWithItsOrientationTable)
{
    testutil::TempDir dir;
    ASSERT_TRUE(testutil::WriteFile(dir.File("spheres.txt"), "2\n"
                                                             "spheres\n"
                                                             "1 0 0\n"
                                                             "0 1 0\n"
                                                             "x y z r mx my mz angles\n"
                                                             "0 0 0 1 1 1 1 10 20 30\n"
                                                             "4 0 0 1 2 2 2 40 50 60\n"));
    ConstructTarget t(nullptr, smallMinn, smallMaxx);
    ASSERT_TRUE(Make(t, "Aggregate(1," + dir.File("spheres.txt") + ");"));
    // A ball of radius 1 holds its centre and six neighbours, and the two balls, 4 apart, share no
    // point: 2 * 7 = 14.
    ASSERT_EQ(t.Dipoles().size(), 14u);
    testutil::CaptureStream err(2);
    // Also shifts the dipoles so that the lowest x becomes 1. The balls then lie at 1 to 3 and 5
    // to 7, which is why the last check separates them at 3.
    t.PostBuild();
    EXPECT_EQ(t.Ianiso(), TargetIsDisoriented);
    ASSERT_EQ(t.Angles().size(), 2u);
    EXPECT_EQ(t.Angles()[0], Vect3<double>(10, 20, 30));
    EXPECT_EQ(t.Angles()[1], Vect3<double>(40, 50, 60));
    // Each ball carries its own angle index.
    for (const DipoleIndexed& d : t.Dipoles()) EXPECT_EQ(d.GetIndex(), d.GetPoint()[0] <= 3 ? 0 : 1);
}

TEST(ConstructTarget, PeriodicValuesSetThePeriodicity)
{
    struct Row {
        const char* statement;
        double pyd, pzd;
        PeriodicBoundaryFlag jpbc;
    };
    // The first value is the period along y and the second along z. A zero means no period on that
    // axis, so (0,0) equals leaving the statement out.
    const std::vector<Row> rows = {
        {"", 0, 0, PeriodicNo},
        {"^Periodic(0,0)", 0, 0, PeriodicNo},
        {"^Periodic(20,0)", 20, 0, PeriodicY},
        {"^Periodic(0,7.5)", 0, 7.5, PeriodicZ},
        {"^Periodic(3,4)", 3, 4, PeriodicBoth},
    };
    for (const Row& row : rows) {
        ConstructTarget t(nullptr, smallMinn, smallMaxx);
        const std::string text = std::string("Brick(z,2,2,2,0)") + row.statement + ";";
        ASSERT_TRUE(Make(t, text)) << text;
        EXPECT_EQ(t.Pyd(), row.pyd) << text;
        EXPECT_EQ(t.Pzd(), row.pzd) << text;
        EXPECT_EQ(t.Jpbc(), row.jpbc) << text;
    }
}

TEST(ConstructTarget, FromFileJoinsTheLinesOfTheFile)
{
    std::string longText = "Ellipsoid(z,2,2,2,0)";
    // Centres are 4 apart with radius 2, so the last ball, at 48, ends at 50, inside the upper
    // limit of 54.
    for (int k = 1; k <= 12; ++k) longText += " OR Ellipsoid(z,2,2,2,0)&ShiftB(" + std::to_string(4 * k) + ",0,0)";
    longText += ";";
    // Guards the row with the long line, which would test nothing special if the text became
    // short.
    ASSERT_GT(longText.size(), 255u);
    struct Row {
        std::string content;
        std::string oneLine;
    };
    // Line ends vanish without a trace, even between two arguments. The space before Brick is
    // therefore all that keeps it apart from NOT once the lines are joined.
    const std::vector<Row> rows = {
        {"Ellipsoid(z,10,10,\n10,0) AND NOT\n Brick(z,8,8,8,0);\n",
         "Ellipsoid(z,10,10,10,0) AND NOT Brick(z,8,8,8,0);"},
        {"Ellipsoid(z,10,10,10,0) AND NOT\r\n Brick(z,8,8,8,0);\r\n",
         "Ellipsoid(z,10,10,10,0) AND NOT Brick(z,8,8,8,0);"},
        // A line longer than the line buffer arrives in pieces.
        {longText + "\n", longText},
    };
    const Vect3<double> longMinn(-12, -12, -12), longMaxx(54, 12, 12);
    testutil::TempDir dir;
    for (const Row& row : rows) {
        ASSERT_TRUE(testutil::WriteFile(dir.File("string.txt"), row.content));
        ConstructTarget fromFile(nullptr, longMinn, longMaxx), fromString(nullptr, longMinn, longMaxx);
        testutil::CaptureStream err(2);
        ASSERT_TRUE(fromFile.FromFile(dir.File("string.txt").c_str())) << row.content;
        ASSERT_TRUE(fromFile.Build());
        ASSERT_TRUE(fromString.FromString(row.oneLine.c_str()));
        ASSERT_TRUE(fromString.Build());
        EXPECT_TRUE(pointset::Same(PointsOf(fromFile), PointsOf(fromString))) << row.content;
        // Only FromString keeps its text as the receipt.
        EXPECT_TRUE(fromFile.Receipt().empty());
    }
}

TEST(ConstructTarget, FromFileReportsAMissingFile)
{
    ConstructTarget t(nullptr, smallMinn, smallMaxx);
    testutil::TempDir dir;
    const std::string name = dir.File("none.txt");
    testutil::CaptureStream err(2);
    EXPECT_FALSE(t.FromFile(name.c_str()));
    EXPECT_EQ(err.Text(), "ConstructTarget::FromFile. Cannot open file " + name + ".\n");
}

TEST(ConstructTarget, SayHelloWritesHeadingsAndReceipt)
{
    ConstructTarget t(nullptr, smallMinn, smallMaxx);
    ASSERT_TRUE(Make(t, "Brick(z,2,2,2,0);"));
    t.Headings() = "Small brick";
    testutil::TempDir dir;
    FILE* f = std::fopen(dir.File("hello.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    t.SayHello(f);
    // Closing flushes the buffered text, which has to reach the file before it is read back.
    std::fclose(f);
    // Each entry gets a full stop of its own, hence the semicolon and stop after the receipt.
    EXPECT_EQ(testutil::ReadFile(dir.File("hello.txt")), " >Target = Small brick.\n >Brick(z,2,2,2,0);.\n");
}

// One dipole at the origin with composition (2, 1, 1), as the pool program
// saves it (built, not completed).
void MakeOneDipole(ConstructTarget& t) { ASSERT_TRUE(Make(t, "Brick(z,0,0,0,0)&Compose(2,1,1);")); }

TEST(ConstructTargetSaveVtr, WritesTheCompositionGridAndTheTargetVectors)
{
    ConstructTarget t(nullptr, smallMinn, smallMaxx);
    MakeOneDipole(t);
    testutil::TempDir dir;
    // One base name yields four files: the grid and its collection, and the same pair for the
    // target vectors.
    ASSERT_TRUE(t.SaveVtr(dir.File("one")));
    EXPECT_TRUE(testutil::MatchesGolden(testutil::ReadFile(dir.File("one_1.vtr")), "construct/one_1.vtr"));
    EXPECT_TRUE(testutil::MatchesGolden(testutil::ReadFile(dir.File("one.pvd")), "construct/one.pvd"));
    EXPECT_TRUE(testutil::MatchesGolden(testutil::ReadFile(dir.File("one.Axes_1.vtr")), "construct/one.Axes_1.vtr"));
    EXPECT_TRUE(testutil::MatchesGolden(testutil::ReadFile(dir.File("one.Axes.pvd")), "construct/one.Axes.pvd"));
}

TEST(ConstructTargetSaveVtr, VtkReadsTheFilesBack)
{
    ConstructTarget t(nullptr, smallMinn, smallMaxx);
    MakeOneDipole(t);
    testutil::TempDir dir;
    ASSERT_TRUE(t.SaveVtr(dir.File("one")));
    const testutil::ProcessResult r = testutil::ReadVtk({dir.File("one.pvd"), dir.File("one.Axes.pvd")});
    // Comes before the check of the status, so that a machine without the reader skips the test
    // instead of failing it.
    if (testutil::VtkReaderMissing(r)) GTEST_SKIP() << "VTK for Python is not installed";
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    // The value 2 at coordinates (-1, -1, -1): index 4 along each axis of the
    // 11-point grid, x fastest.
    std::string values;
    // The marked value is number 4 + 11 * (4 + 11 * 4) = 532 of 1331.
    for (int i = 0; i < 11 * 11 * 11; ++i) values += i == 4 + 11 * (4 + 11 * 4) ? " 2" : " 0";
    const std::string axis = " 11 -5 -4 -3 -2 -1 0 1 2 3 4 5\n";
    const std::string expected =
        "collection " + dir.File("one.pvd") + " 1\n" + "dataset 0 0 one_1.vtr ok\n" + "file " + dir.File("one_1.vtr") +
        "\n" + "extent 1 11 1 11 1 11\n" + "coords X" + axis + "coords Y" + axis + "coords Z" + axis +
        "array Composition 1 1331" + values + "\n" + "collection " + dir.File("one.Axes.pvd") + " 1\n" +
        "dataset 0 0 one.Axes_1.vtr ok\n" + "file " + dir.File("one.Axes_1.vtr") + "\n" + "extent 1 1 1 1 1 1\n" +
        "coords X 1 0\n" + "coords Y 1 0\n" + "coords Z 1 0\n" + "array a1 3 1 1 0 0\n" + "array X_a1 1 1 1\n" +
        "array Y_a1 1 1 0\n" + "array Z_a1 1 1 0\n" + "array a2 3 1 0 1 0\n" + "array X_a2 1 1 0\n" +
        "array Y_a2 1 1 1\n" + "array Z_a2 1 1 0\n";
    EXPECT_TRUE(testutil::SameText(r.out, expected));
}

TEST(ConstructTargetSaveVtr, ATargetWithoutDipolesIsThePaddedOrigin)
{
    ConstructTarget t(nullptr, smallMinn, smallMaxx);
    ASSERT_TRUE(Make(t, "Brick(z,2,2,2,0)&ShiftB(100,0,0);"));
    // The brick lies at x = 99 to 101, outside the limits of 6. A build that finds no dipole still
    // succeeds, and such a target can be saved.
    ASSERT_TRUE(t.Dipoles().empty());
    testutil::TempDir dir;
    ASSERT_TRUE(t.SaveVtr(dir.File("empty")));
    const std::string vtr = testutil::ReadFile(dir.File("empty_1.vtr"));
    // The same 11 points a side as for one dipole at the origin.
    EXPECT_NE(vtr.find("<RectilinearGrid WholeExtent=\"1 11 1 11 1 11\">"), std::string::npos);
}

TEST(ConstructTargetSaveVtr, FailsWhenAFileCannotBeCreated)
{
    ConstructTarget t(nullptr, smallMinn, smallMaxx);
    MakeOneDipole(t);
    testutil::TempDir dir;
    testutil::CaptureStream err(2);
    // The directory "missing" does not exist and is not created by SaveVtr.
    EXPECT_FALSE(t.SaveVtr(dir.File("missing/one")));
    // Each file says once what it could not create; the axes' series is not
    // tried where the grid's failed.
    EXPECT_EQ(err.Text(),
              "Problem creating file " + dir.File("missing/one_1.vtr") +
                  ": No such file or directory.\n\n    *** Error *** VTR_collect_file: problem creating file " +
                  dir.File("missing/one.pvd") + ": No such file or directory\n");
}

} // namespace
