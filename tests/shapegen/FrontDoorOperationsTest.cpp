// The operations the front door, the Python module and the playground share:
// limits, the check, the ADDA writer and the sizing figures.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/AddaWriter.h"
#include "shapegen/ConstructCheck.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/TargetInfo.h"
#include "shapegen/TargetLimits.h"
#include "tests/util/TestUtil.h"

namespace {

// The dipoles of text built within limits, before PostBuild.
std::vector<DipoleIndexed> Built(const std::string& text, const TargetLimits& limits, std::string* touched = nullptr)
{
    testutil::CaptureStream quiet(2);
    // The limits go into the constructor, so they have to be known before the text is parsed.
    ConstructTarget t(nullptr, limits.minn, limits.maxx);
    EXPECT_TRUE(t.FromString(text)) << text;
    EXPECT_TRUE(t.Build()) << text;
    // Asked after Build, since the answer depends on where the built target meets the limits.
    if (touched) *touched = TouchedLimits(t);
    return t.Dipoles();
}

// Compares position by position, so the same dipoles in another order count as different. Both the
// point and the composition of a dipole have to agree.
bool SamePoints(const std::vector<DipoleIndexed>& a, const std::vector<DipoleIndexed>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].GetPoint() == b[i].GetPoint()) || !(a[i].GetMaterial() == b[i].GetMaterial())) return false;
    return true;
}

TEST(ParseLimits, Forms)
{
    TargetLimits l;
    std::string error;
    // A single number is a half-width: it gives a cube centred on the origin.
    ASSERT_TRUE(ParseLimits("12.5", l, error));
    EXPECT_EQ(l.minn, Vect3<double>(-12.5, -12.5, -12.5));
    EXPECT_EQ(l.maxx, Vect3<double>(12.5, 12.5, 12.5));
    // Three ranges are read as lowest:highest along x, y and z. An exponent is accepted (1e1 is
    // 10), and a range may lie wholly on one side of the origin, like -7:-2.
    ASSERT_TRUE(ParseLimits("-3:4,0:1e1,-7:-2", l, error));
    EXPECT_EQ(l.minn, Vect3<double>(-3, 0, -7));
    EXPECT_EQ(l.maxx, Vect3<double>(4, 10, -2));
    // The refused forms are an empty text, a negative half-width, values that are not finite, two
    // or four ranges instead of three, a bound that is no number, and a range of zero width (2:2).
    for (const char* bad : {"", "-4", "nan", "inf", "1:2,3:4", "1:2,3:4,5:6,7:8", "1:2,3:x,5:6", "2:2,0:1,0:1"}) {
        EXPECT_FALSE(ParseLimits(bad, l, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// The automatic limits are the bounds widened by one: the target built
// within them is the one built within wide limits, and touches none of them.
TEST(AutomaticLimits, AreTheBoundsWidenedByOne)
{
    // Wide enough to leave all the targets of the loop uncut, so that building within them gives
    // the reference set.
    const TargetLimits wide = {Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64)};
    for (const std::string text : {"Ellipsoid(z,10,6,4,0);", "Brick(z,4,4,4,0)&ShiftB(20,5,-30)^Clone(2,10,0,0);",
                                   "Torus(z,16,12,5,3)&Rotate(x,60);", "Ellipsoid(z,9,9,9,0) AND NOT Brick(z,6,6,6,0);",
                                   "Line(2,-10,0,0,10,5,0);"}) {
        SCOPED_TRACE(text);
        Vect3<int> lo, hi;
        TargetLimits limits;
        {
            // The inner block limits this capture to the two bounds calls; Built opens a capture
            // of its own further down.
            testutil::CaptureStream quiet(2);
            ASSERT_EQ(ConstructionBounds(text, lo, hi), BoundsBounded);
            ASSERT_EQ(AutomaticLimits(text, limits), BoundsBounded);
        }
        for (size_t k = 0; k < 3; ++k) {
            // The margin of one keeps the outermost dipoles off the limits. If the lowest x of a
            // target is -5, the limit is -6, and no face is reported as touched.
            EXPECT_EQ(limits.minn[k], lo[k] - 1.0);
            EXPECT_EQ(limits.maxx[k], hi[k] + 1.0);
        }
        // Starts with a text that is not empty, so the later comparison with an empty string
        // passes only if TouchedLimits really supplied it.
        std::string touched = "unset";
        EXPECT_TRUE(SamePoints(Built(text, limits, &touched), Built(text, wide)));
        EXPECT_EQ(touched, "");
    }
    // What only limits bound has no automatic limits.
    for (const std::string text : {"NOT Brick(z,4,4,4,0);", "Plane(1,0,0,1,0,0,0);", "Elipsoid(z,1,1,1,0);"}) {
        testutil::CaptureStream quiet(2);
        TargetLimits limits;
        // The first two texts fill space without end: the complement of a brick and a half-space.
        // The third has a misspelt figure name. The test asks only that none is reported as
        // bounded and leaves open which other status is returned.
        EXPECT_NE(AutomaticLimits(text, limits), BoundsBounded) << text;
    }
}

TEST(TouchedLimits, NamesTheFaces)
{
    // The brick reaches past -3 along x and past 2.5 along z and stays clear of the other four
    // faces. The upper z limit is not a whole number, so the last lattice plane inside it is z =
    // 2, and the face must still count as touched.
    const TargetLimits limits = {Vect3<double>(-3, -10, -10), Vect3<double>(10, 10, 2.5)};
    std::string touched;
    // The dipoles are dropped; only the names of the faces are wanted.
    Built("Brick(z,8,4,8,0);", limits, &touched);
    EXPECT_EQ(touched, "-x, +z");
}

TEST(NearestFigureName, SuggestsTheRegisteredName)
{
    // Pairs of a written name and the expected suggestion. Letter case alone is corrected too, and
    // a name unlike any figure gives an empty string, not the least bad match.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Elipsoid", "Ellipsoid"}, {"ellipsoid", "Ellipsoid"}, {"BRICK", "Brick"},
        {"Tors", "Torus"},         {"Cylnder", "Cylinder"},    {"Xyzzyplugh", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(NearestFigureName(row.first), row.second) << row.first;
}

// Open-ended parameter lists, formulas and files that exist give no warning.
TEST(CheckConstruction, WarnsOnlyWhereSomethingIsIgnored)
{
    testutil::TempDir dir;
    // The four numbers stand on two lines of the file; together they are the four that Ellipsoid
    // takes after its orientation.
    ASSERT_TRUE(testutil::WriteFile(dir.File("list.txt"), "1 2 3\n4\n"));
    // Figures with lists of points of any length must not be told that they have extra numbers. In
    // the third text Compose(2,2,2) stands beside a brick that keeps composition 1, so the indices
    // 1 and 2 leave no gap.
    for (const std::string& text : std::vector<std::string>{
             "Line(4,-40,-30,-20,30,30,10,40,-30,20);", "Bezier(3,-40,-20,0,-10,50,10,10,-50,-10,40,20,0);",
             "Ellipsoid(-z,5,5,5,0)&Compose(2,2,2) OR Brick(x,1,1,1,0);",
             "Brick(z,1,1,1,0)&Cut(1,0,0,0,0,0)&Rotate(y,10)^Periodic(10,0)^Clone(1,5,0,0,2,0,5,0);",
             "Ellipsoid(z," + dir.File("list.txt") + ");", "Formula(z,0,20+5*cos[3*L]*cos[F].);"}) {
        testutil::CaptureStream quiet(2);
        const CheckReport r = CheckConstruction(text);
        quiet.Text();
        EXPECT_FALSE(r.failure.failed) << text << ": " << r.failure.expected;
        // The call of front() in the message is evaluated only when the check fails, and then the
        // list has at least one entry.
        EXPECT_TRUE(r.warnings.empty()) << text << ": " << r.warnings.front();
    }
    testutil::CaptureStream quiet(2);
    // The first brick gets composition 3 and the second keeps 1, so index 2 is the gap.
    const CheckReport gap = CheckConstruction("Brick(z,1,1,1,0)&Compose(3,3,3) OR Brick(z,2,2,2,0);");
    ASSERT_EQ(gap.warnings.size(), 1u);
    EXPECT_EQ(gap.warnings[0], "The composition indices go up to 3 but 2 is not used; the indices must run from 1 to "
                               "the number of compositions.");
    // A dipole list with compositions 1 and 3 only: the file's own compositions count.
    ASSERT_TRUE(testutil::WriteFile(dir.File("gap.txt"), ">\n2 = NAT\n1 0 0\n0 1 0\n1 1 1\n0 0 0\nJA IX IY IZ\n"
                                                         "0 0 0 0 1 1 1\n1 1 0 0 3 3 3\n"));
    const CheckReport filed = CheckConstruction("FromFile(" + dir.File("gap.txt") + ");");
    ASSERT_EQ(filed.warnings.size(), 1u);
    // Only the first 50 characters are compared, which ends inside the word "used"; the rest of
    // the sentence is pinned by the check above.
    EXPECT_EQ(filed.warnings[0].substr(0, 50), "The composition indices go up to 3 but 2 is not us");
    // The second comma of the pair is the 15th character, counted from 1. Dropping the empty field
    // leaves exactly the four numbers an ellipsoid takes, so there is no second warning about a
    // missing one.
    const CheckReport empty = CheckConstruction("Ellipsoid(z,2,,3,4,0);");
    ASSERT_EQ(empty.warnings.size(), 1u);
    EXPECT_EQ(empty.warnings[0],
              "column 15: an empty field is no value: it is skipped, and the values after it move up one place.");
    EXPECT_EQ(empty.items[0].numbers, std::vector<double>({2, 3, 4, 0}));
    // A file that cannot be read refuses the string at its name.
    const CheckReport file = CheckConstruction("Graphics(" + dir.File("none.obj") + ");");
    EXPECT_TRUE(file.failure.failed);
    // Positions count from 0 while the columns in the messages count from 1: "Graphics(" has nine
    // characters, so the file name starts at position 9.
    EXPECT_EQ(file.failure.position, 9u);
    EXPECT_EQ(file.failure.detail,
              "Graphics: the file " + dir.File("none.obj") + " cannot be read: No such file or directory.");
}

// The report is the parser's own reading: every step where it stands, the
// operators' arguments as the figure cut them, the statements' numbers, and
// the warnings in the order written.
TEST(CheckConstruction, ReportsTheStepsAsTheParserReadThem)
{
    testutil::CaptureStream quiet(2);
    // The two leading blanks are not counted: Brick stands at position 0, and Rotate at 21 is
    // reported as column 22. Changing a blank anywhere else in this string shifts the positions
    // and columns expected below.
    const std::string text = "  Brick( z, 1, 1, 1,0)&Rotate(q, 30)& ShiftA(1,2) OR NOT(Brick (z,2,2,2,0,9))"
                             "^Periodic(3)^Clone(2,1,0,0)Tail";
    const CheckReport r = CheckConstruction(text);
    ASSERT_FALSE(r.failure.failed) << r.failure.detail;
    struct Step {
        CheckedItem::Kind kind;
        const char* name;
        size_t position;
    };
    // The operators after & are no steps of their own; they hang on the figure before them. Set
    // operators, each parenthesis and each ^ are separate steps.
    const std::vector<Step> steps = {
        {CheckedItem::Figure, "Brick", 0},     {CheckedItem::SetOperator, "OR", 48},
        {CheckedItem::SetOperator, "NOT", 51}, {CheckedItem::SetOperator, "(", 54},
        {CheckedItem::Figure, "Brick", 55},    {CheckedItem::SetOperator, ")", 74},
        {CheckedItem::SetOperator, "^", 75},   {CheckedItem::Statement, "Periodic", 76},
        {CheckedItem::SetOperator, "^", 87},   {CheckedItem::Statement, "Clone", 88},
    };
    // Fatal, because the loop and the later checks index the items directly.
    ASSERT_EQ(r.items.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(r.items[i].kind, steps[i].kind) << i;
        EXPECT_EQ(r.items[i].name, steps[i].name) << i;
        EXPECT_EQ(r.items[i].position, steps[i].position) << i;
    }
    const CheckedItem& first = r.items[0];
    // The orientation is kept as written, blank included, and a leading blank gives no warning.
    EXPECT_EQ(first.orientation, " z");
    EXPECT_EQ(first.numbers, std::vector<double>({1, 1, 1, 0}));
    ASSERT_EQ(first.operators.size(), 2u);
    EXPECT_EQ(first.operators[0].keyword, "Rotate");
    // The report keeps the wrong axis letter even though no rotation is made with it.
    EXPECT_EQ(first.operators[0].axis, "q");
    EXPECT_EQ(first.operators[0].numbers, std::vector<double>({30}));
    EXPECT_EQ(first.operators[0].position, 21u);
    EXPECT_EQ(first.operators[1].keyword, "ShiftA");
    // Only the two numbers that were written are listed; the 0 taken for the missing third appears
    // in the warning alone.
    EXPECT_EQ(first.operators[1].numbers, std::vector<double>({1, 2}));
    EXPECT_EQ(first.operators[1].position, 36u);
    EXPECT_EQ(r.items[7].numbers, std::vector<double>({3}));
    EXPECT_EQ(r.items[9].numbers, std::vector<double>({2, 1, 0, 0}));
    // The warnings follow the columns of the text, not their kind. The second brick draws two at
    // the same column 62: one for its orientation, which includes the skipped parenthesis, and one
    // for the fifth number 9.
    EXPECT_EQ(r.warnings, std::vector<std::string>({
                              "column 22: Rotate: the axis 'q' is no axis letter (x, y or z); no rotation is made.",
                              "column 37: ShiftA takes 3 numbers, 2 given; the missing one is taken as 0.",
                              "column 61: the opening parenthesis should follow the figure name Brick directly; the "
                              "character after the name is skipped.",
                              "column 62: Brick: the orientation '(z' is no axis letter (x, y or z); it is taken as z.",
                              "column 62: Brick takes 4 parameters, 5 given; the extra one is ignored.",
                              "column 77: Periodic takes 2 numbers (periods along y and z), 1 given; the missing one "
                              "is taken as 0.",
                              "column 103: 'Tail' at the end of the string is not read (a figure needs its parameters "
                              "in parentheses).",
                          }));
}

TEST(SaveAdda, WriteFailuresAreReported)
{
    testutil::CaptureStream err(2);
    ConstructTarget t(nullptr, Vect3<double>(-2, -2, -2), Vect3<double>(2, 2, 2));
    ASSERT_TRUE(t.FromString(std::string("Brick(z,1,1,1,0);")));
    ASSERT_TRUE(t.Build());
    t.PostBuild();
    err.Text();
    // A second capture keeps whatever parsing and building print out of the text compared below.
    testutil::CaptureStream err2(2);
    // On Linux /dev/full can be opened, but writing to it fails for lack of space. A short output
    // may wait in a buffer, so the failure can come as late as the flush, and the writer has to
    // notice it there too. The next path fails earlier, at opening.
    EXPECT_FALSE(SaveAdda(t, "/dev/full", "x"));
    EXPECT_FALSE(SaveAdda(t, "/nonexistent/x.geom", "x"));
    EXPECT_EQ(err2.Text(), "SaveAdda. Cannot write file /dev/full: No space left on device.\n"
                           "SaveAdda. Cannot open file /nonexistent/x.geom: No such file or directory.\n");
}

// A disc of 3 x 3 dipoles, one of composition 2 (the dipoles' own
// compositions of a dipole list), sized for a solver.
TEST(TargetInfo, CountsAndSizing)
{
    testutil::TempDir dir;
    std::string list = ">\n9 = NAT\n1 0 0\n0 1 0\n1 1 1\n0 0 0\n JA IX IY IZ ICOMP(x,y,z)\n";
    // Dipole i lies at (i / 3, i % 3, 0), which fills x and y from 0 to 2. Number 4 is the middle
    // one at (1, 1, 0) and alone gets composition 2.
    for (int i = 0; i < 9; ++i)
        list += std::to_string(i) + " " + std::to_string(i / 3) + " " + std::to_string(i % 3) + " 0 " +
                (i == 4 ? "2 2 2\n" : "1 1 1\n");
    ASSERT_TRUE(testutil::WriteFile(dir.File("disc.txt"), list));
    testutil::CaptureStream quiet(2);
    ConstructTarget t(nullptr, Vect3<double>(-5, -5, -5), Vect3<double>(5, 5, 5));
    ASSERT_TRUE(t.FromString("FromFile(" + dir.File("disc.txt") + ");"));
    ASSERT_TRUE(t.Build());
    t.PostBuild();
    const TargetInfo info = DescribeTarget(t);
    EXPECT_EQ(info.dipoles, 9u);
    EXPECT_EQ(info.extent, Vect3<int>(3, 3, 1));
    ASSERT_EQ(info.compositions.size(), 2u);
    // Each entry pairs a composition with its number of dipoles, in rising order of composition: 8
    // + 1 = 9.
    EXPECT_EQ(info.compositions[0], std::make_pair(1u, size_t(8)));
    EXPECT_EQ(info.compositions[1], std::make_pair(2u, size_t(1)));
    // The radius of the sphere with the volume of 9 dipoles, in units of the spacing: 4/3 pi r^3 =
    // 9 gives r = 1.29.
    EXPECT_DOUBLE_EQ(info.radius, std::cbrt(27.0 / (4.0 * M_PI)));
    // Spacing 0.02 and wavelength 0.6 give 0.6 / 0.02 = 30 dipoles per wavelength. The largest
    // index is taken by modulus: |1 + 2i| = sqrt(5) = 2.24 beats 1.33 although its real part is
    // smaller. The last figure is then 2 pi * 2.24 / 30, about 0.468.
    const TargetSizing s = SizeTarget(info, 0.02, 0.6, {{1.33, 0.0}, {1.0, 2.0}});
    EXPECT_DOUBLE_EQ(s.extent[0], 0.06);
    EXPECT_DOUBLE_EQ(s.dipolesPerWavelength, 30.0);
    EXPECT_DOUBLE_EQ(s.largestIndex, std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(s.mkd, 2 * M_PI * std::sqrt(5.0) * 0.02 / 0.6);
    // A wavelength of 0 stands for none given, and the list of indices may be empty then.
    EXPECT_FALSE(SizeTarget(info, 1.0, 0.0, {}).hasWavelength);
}

} // namespace
