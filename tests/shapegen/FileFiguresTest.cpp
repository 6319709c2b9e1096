// Figures read from files: dipole lists (FromFile), aggregates of oriented
// spheres (Aggregate) and voxelized graphics models (Graphics), alone and in
// a construction.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "meshconv/VisualFileObj.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Targets/Aggregate.h"
#include "shapegen/Targets/FromFile.h"
#include "shapegen/Targets/Graphics.h"
#include "tests/shapegen/TargetFixture.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Point;
using pointset::Points;

// Makes figures from small files written on the spot, from the test data and from one OBJ model,
// then compares the dipoles they hold, the lattice data they read and the exact messages.
// MakeFigure prepares a single figure for given limits, while BuildTarget takes a whole
// construction through parsing, building and completion. Helpers reduce the dipoles of either to
// lists with compositions or to plain point sets, which the tests compare with written values,
// geometric formulas or the mesh converter's own result. The two folders are string macros that
// the build has to define.
const std::string dataDir = std::string(DDA_TEST_DATA) + "/files/";
const std::string modelFile = std::string(DDA_SOURCE_DIR) + "/Misc/test.obj";

// Limits for tests that are not about cutting. They do not bound a FromFile list: the row with the
// ends of the 16-bit range expects its dipole at -32768 to be held although the limits end at -64.
const Vect3<double> wideMinn(-64, -64, -64);
const Vect3<double> wideMaxx(64, 64, 64);

// A dipole as a figure holds it: point, composition triple, angle index.
struct Held {
    Point p;
    int mx, my, mz;
    // The place of the dipole's orientation in the angle table, counted from 0, or -1 when it has
    // none.
    int index;
    bool operator==(const Held& o) const
    {
        return p == o.p && mx == o.mx && my == o.my && mz == o.mz && index == o.index;
    }
};

// Defined in the namespace of Held so that argument-dependent lookup finds it. googletest then
// prints readable dipoles when two lists differ.
std::ostream& operator<<(std::ostream& os, const Held& h)
{
    return os << pointset::ToString(h.p) << " (" << h.mx << ", " << h.my << ", " << h.mz << ") " << h.index;
}

// The list comes out in the order of the set, not in that of the file, so expected lists have to
// be written in that order.
std::vector<Held> HeldOf(const std::set<DipoleIndexed>& dipoles)
{
    std::vector<Held> v;
    for (const DipoleIndexed& d : dipoles) v.push_back({Point{{d[0], d[1], d[2]}}, d.mx, d.my, d.mz, d.index});
    return v;
}

// Here the order is the one in which the target stores its dipoles, and the comparisons depend on
// it as well.
std::vector<Held> HeldOf(const ConstructTarget& t)
{
    std::vector<Held> v;
    for (const DipoleIndexed& d : t.Dipoles()) v.push_back({Point{{d[0], d[1], d[2]}}, d.mx, d.my, d.mz, d.index});
    return v;
}

// Drops composition and orientation, for tests where only the shape counts.
Points PointsOf(const std::set<DipoleIndexed>& dipoles)
{
    Points pts;
    for (const DipoleIndexed& d : dipoles) pts.insert(Point{{d[0], d[1], d[2]}});
    return pts;
}

// A figure made from its text and prepared for the limits, with what it
// wrote on standard error.
struct Made {
    std::unique_ptr<Figure> figure;
    std::string err;
    // The figure must not be null here, which is why the tests assert m.figure first. A figure of
    // another kind makes the cast throw std::bad_cast.
    FigureAbsolute& Absolute() const { return dynamic_cast<FigureAbsolute&>(*figure); }
};

Made MakeFigure(const std::string& text, const Vect3<double>& minn = wideMinn, const Vect3<double>& maxx = wideMaxx)
{
    Made m;
    // The capture starts before the figure is made, because the file is loaded during that call
    // and its messages would otherwise be missed.
    testutil::CaptureStream err(2);
    m.figure = pointset::Make(text, minn, maxx);
    m.err = err.Text();
    return m;
}

// A target built (and completed) from a construction string, with the
// messages swallowed.
bool BuildTarget(ConstructTarget& t, const std::string& text)
{
    // The order is fixed: parse, build, complete. When parsing or building fails the target is
    // left uncompleted and the result is false, so callers assert it before they look at the
    // target.
    testutil::CaptureStream err(2);
    if (!t.FromString(text) || !t.Build()) return false;
    t.PostBuild();
    return true;
}

// The dipole lines of a shape file (from line 8 on).
std::string DipoleLines(const std::string& shapeFile)
{
    // Counting starts at 1, so the seven header lines are the ones left out. A newline is put back
    // after every line kept, which makes a missing one at the end of the file irrelevant.
    std::istringstream in(shapeFile);
    std::string line, out;
    for (int n = 1; std::getline(in, line); ++n)
        if (n >= 8) out += line + "\n";
    return out;
}

const char* const header = ">a shape file\n"
                           "1 = NAT\n"
                           "   1.0 0.0 0.0 = A_1 vector\n"
                           "   0.0 1.0 0.0 = A_2 vector\n"
                           "   1.0 1.0 1.0 = lattice spacings (d_x,d_y,d_z)/d\n"
                           "   0.0 0.0 0.0 = lattice offset\n"
                           "     JA  IX  IY  IZ ICOMP(x,y,z)\n";

// ---- FromFile ----------------------------------------------------------

// One dipole line after a header that announces one dipole: what it gives.
struct DipoleLineCase {
    const char* what;
    std::string line;
    // Empty for a line that has to be skipped. Such a row then has a message, and a row with a
    // dipole has none.
    std::vector<Held> expected;
    std::string message; // after "FromFile::Load. Line 8 of file <name>"
};

// googletest calls this to name the parameter of a failing case; without it the struct would be
// printed as raw bytes.
void PrintTo(const DipoleLineCase& c, std::ostream* os) { *os << c.what; }

class FromFileDipoleLine : public ::testing::TestWithParam<DipoleLineCase> {};

TEST_P(FromFileDipoleLine, GivesItsDipoleOrIsSkippedWithAMessage)
{
    const DipoleLineCase& c = GetParam();
    testutil::TempDir dir;
    const std::string name = dir.File("one.txt");
    ASSERT_TRUE(testutil::WriteFile(name, std::string(header) + c.line + "\n"));
    Made m = MakeFigure("FromFile(" + name + ")");
    ASSERT_TRUE(m.figure);
    EXPECT_EQ(HeldOf(m.Absolute().GetDipoles()), c.expected);
    // An empty message in the row means that nothing at all may be written, not merely that
    // nothing is checked.
    EXPECT_EQ(m.err, c.message.empty() ? "" : "FromFile::Load. Line 8 of file " + name + c.message + "\n");
}

// These texts follow the file name in the message. The two ranges are those of a signed 16-bit
// coordinate and of a composition held in one unsigned byte, without the 0.
const std::string fewer = " has fewer than four numbers; skipped.";
const std::string outside = ": point outside the range -32768 to 32767; skipped.";
const std::string composition = ": composition outside 1 to 255; skipped.";

// The first number of a line is passed over, the next three are the point and up to three more the
// composition. Missing compositions become 1, so "0 1 2 3 2" gives 2, 1, 1. In "3.5" the scan
// takes the 3 and stops at the full stop, so the numbers behind it are lost and the composition is
// 1, 1, 1. The cases are numbered because googletest does not accept blanks in test names.
INSTANTIATE_TEST_SUITE_P(
    Lines, FromFileDipoleLine,
    ::testing::Values(
        DipoleLineCase{"seven numbers", "0 1 2 3 4 5 6", {{{{1, 2, 3}}, 4, 5, 6, -1}}, ""},
        DipoleLineCase{"as the shape file writes it, angle index ignored",
                       "     5    -7     8    -9   1   2   3    4",
                       {{{{-7, 8, -9}}, 1, 2, 3, -1}},
                       ""},
        DipoleLineCase{"four numbers: composition 1 1 1", "0 1 2 3", {{{{1, 2, 3}}, 1, 1, 1, -1}}, ""},
        DipoleLineCase{"five numbers: the others are 1", "0 1 2 3 2", {{{{1, 2, 3}}, 2, 1, 1, -1}}, ""},
        DipoleLineCase{"six numbers: the last is 1", "0 1 2 3 2 3", {{{{1, 2, 3}}, 2, 3, 1, -1}}, ""},
        DipoleLineCase{"the scan stops at what is not an integer", "0 1 2 3.5 4 5 6", {{{{1, 2, 3}}, 1, 1, 1, -1}}, ""},
        DipoleLineCase{"the ends of the 16-bit range", "0 -32768 32767 0", {{{{-32768, 32767, 0}}, 1, 1, 1, -1}}, ""},
        DipoleLineCase{"three numbers", "0 1 2", {}, fewer}, DipoleLineCase{"an empty line", "", {}, fewer},
        DipoleLineCase{"text", "dipole one", {}, fewer},
        DipoleLineCase{"x beyond the range", "0 32768 0 0 1 1 1", {}, outside},
        DipoleLineCase{"z below the range", "0 0 0 -32769", {}, outside},
        DipoleLineCase{"y beyond any integer", "0 0 99999999999999999999999 0", {}, outside},
        // Compositions outside 1 to 255 would wrap (256 to 0, -1 to 255).
        DipoleLineCase{"composition 256", "0 1 2 3 256 1 1", {}, composition},
        DipoleLineCase{"composition 0", "0 1 2 3 1 0 1", {}, composition},
        DipoleLineCase{"composition -1", "0 1 2 3 1 1 -1", {}, composition},
        DipoleLineCase{"compositions 1 and 255", "0 1 2 3 1 255 7", {{{{1, 2, 3}}, 1, 255, 7, -1}}, ""}),
    [](const ::testing::TestParamInfo<DipoleLineCase>& p) { return "Case" + std::to_string(p.index); });

TEST(FromFile, ReadsTheLatticeVectorsOfTheHeader)
{
    Made m = MakeFigure("FromFile(" + dataDir + "vectors.txt)");
    ASSERT_TRUE(m.figure);
    EXPECT_EQ(m.err, "");
    // All four expected vectors differ from the defaults, so a header line that was not read would
    // show.
    FigureFiled& f = dynamic_cast<FigureFiled&>(*m.figure);
    EXPECT_EQ(f.A1(), Vect3<double>(0, 0, 1));
    EXPECT_EQ(f.A2(), Vect3<double>(0.5, -0.25, 2));
    EXPECT_EQ(f.Dx(), Vect3<double>(1.5, 2, 1)); // the third number is missing: the default stays
    EXPECT_EQ(f.X0(), Vect3<double>(-3, 4.5, 0.125));
    EXPECT_EQ(PointsOf(m.Absolute().GetDipoles()), (Points{{{1, 1, 1}}, {{2, 1, 1}}}));
}

// Lattice vectors, spacings and offsets that are not finite, and spacings
// that are not positive, never reach the target: the default stays.
TEST(FromFile, RefusesHeaderVectorsThatMakeNoSense)
{
    struct Row {
        int line;
        const char* text;
        const char* message; // after "FromFile::Load. Line <line> of file <name>: "
    };
    const std::vector<Row> rows = {
        {3, "nan 0 0", "lattice vector a1 not finite; the default is kept."},
        {4, "0 inf 0", "lattice vector a2 not finite; the default is kept."},
        {5, "1 0 1", "spacings not positive; the default is kept."},
        {5, "1 -2 1", "spacings not positive; the default is kept."},
        {5, "1 1 1e999", "spacings not finite; the default is kept."},
        {6, "0 0 -inf", "offset not finite; the default is kept."},
    };
    // A complete valid file whose header lines equal the defaults. Each row replaces one line, and
    // the same four checks on the lattice data then fit every row.
    const char* lines[] = {"head", "1", "1 0 0", "0 1 0", "1 1 1", "0 0 0", "J JX JY JZ", "1 0 0 0"};
    testutil::TempDir dir;
    const std::string name = dir.File("vectors.txt");
    for (const Row& r : rows) {
        std::string text;
        // Rows count lines from 1 as the messages do, the array from 0, hence the k - 1.
        for (int k = 1; k <= 8; ++k) text += std::string(k == r.line ? r.text : lines[k - 1]) + "\n";
        ASSERT_TRUE(testutil::WriteFile(name, text));
        Made m = MakeFigure("FromFile(" + name + ")");
        ASSERT_TRUE(m.figure);
        EXPECT_EQ(m.err,
                  "FromFile::Load. Line " + std::to_string(r.line) + " of file " + name + ": " + r.message + "\n");
        // A bad line is refused as a whole: "1 0 1" leaves the spacings at 1, 1, 1 and does not
        // take over its good numbers. The text 1e999 is too large for a double and counts as not
        // finite.
        FigureFiled& f = dynamic_cast<FigureFiled&>(*m.figure);
        EXPECT_EQ(f.A1(), Vect3<double>(1, 0, 0)) << r.text;
        EXPECT_EQ(f.A2(), Vect3<double>(0, 1, 0)) << r.text;
        EXPECT_EQ(f.Dx(), Vect3<double>(1, 1, 1)) << r.text;
        EXPECT_EQ(f.X0(), Vect3<double>(0, 0, 0)) << r.text;
        EXPECT_EQ(m.Absolute().GetDipoles().size(), 1u) << r.text;
    }
}

TEST(FromFile, KeepsTheFirstOfTwoLinesForOnePointAndCountsLongLinesOnce)
{
    testutil::TempDir dir;
    const std::string name = dir.File("list.txt");
    std::string text = std::string(header);
    // Replaces only the single character of the count. The four announced lines include the
    // repeated point and the long line.
    text.replace(text.find("1 = NAT"), 1, "4");
    text += "0 1 1 1 2 2 2\n";
    text += "1 1 1 1 3 3 3\n";                                     // the same point again
    // If the long line were read in pieces, its tail "9 9 9 9" would look like a dipole at (9, 9,
    // 9) and use up one of the four announced lines, so that (6, 6, 6) would be lost.
    text += "2 5 5 5 1 1 1" + std::string(400, ' ') + "9 9 9 9\n"; // longer than a line buffer
    text += "3 6 6 6 4 4 4\n";
    ASSERT_TRUE(testutil::WriteFile(name, text));
    Made m = MakeFigure("FromFile(" + name + ")");
    ASSERT_TRUE(m.figure);
    EXPECT_EQ(m.err, "");
    // Point (1, 1, 1) keeps composition 2 from its first line; the repeat with 3 is dropped
    // without a message.
    EXPECT_EQ(HeldOf(m.Absolute().GetDipoles()),
              (std::vector<Held>{{{{1, 1, 1}}, 2, 2, 2, -1}, {{{5, 5, 5}}, 1, 1, 1, -1}, {{{6, 6, 6}}, 4, 4, 4, -1}}));
}

TEST(FromFile, AShortFileKeepsWhatItGaveAndSaysSo)
{
    testutil::TempDir dir;
    const std::string name = dir.File("short.txt");
    std::string text = std::string(header);
    text.replace(text.find("1 = NAT"), 1, "5");
    ASSERT_TRUE(testutil::WriteFile(name, text + "0 1 1 1 2 2 2\n1 2 2 2\n"));
    Made m = MakeFigure("FromFile(" + name + ")");
    ASSERT_TRUE(m.figure);
    EXPECT_EQ(PointsOf(m.Absolute().GetDipoles()), (Points{{{1, 1, 1}}, {{2, 2, 2}}}));
    // The count in the message is that of the lines present, and the dipoles already read are
    // kept.
    EXPECT_EQ(m.err, "FromFile::Load. File " + name + " ends after 2 of 5 dipole lines.\n");

    // The text now says 5, so that is what is searched for. The new count does not fit an int and
    // is reported as 2147483647, the largest one. The end of the file has to stop the reading, as
    // a loop or an allocation that trusted this count would be enormous.
    text.replace(text.find("5 = NAT"), 1, "99999999999");
    ASSERT_TRUE(testutil::WriteFile(name, text + "0 1 1 1 2 2 2\n"));
    m = MakeFigure("FromFile(" + name + ")");
    ASSERT_TRUE(m.figure);
    EXPECT_EQ(PointsOf(m.Absolute().GetDipoles()), (Points{{{1, 1, 1}}}));
    EXPECT_EQ(m.err, "FromFile::Load. File " + name + " ends after 1 of 2147483647 dipole lines.\n");

    // The file stops after its third line, inside the header. The lattice vector in that line is
    // kept although no dipole can follow.
    ASSERT_TRUE(testutil::WriteFile(name, ">\n3 = NAT\n   2 0 0 = A_1 vector\n"));
    m = MakeFigure("FromFile(" + name + ")");
    ASSERT_TRUE(m.figure);
    EXPECT_TRUE(m.Absolute().GetDipoles().empty());
    EXPECT_EQ(dynamic_cast<FigureFiled&>(*m.figure).A1(), Vect3<double>(2, 0, 0));
    EXPECT_EQ(m.err, "FromFile::Load. File " + name + " ends after 3 of the 7 header lines.\n");
}

TEST(FromFile, AMissingFileLeavesTheFigureEmptyAndTheConstructionGoesOn)
{
    const std::string name = dataDir + "no-such-file.txt";
    // A file that cannot be opened is not a syntax error: the figure exists, is empty and keeps
    // the default lattice vectors.
    Made m = MakeFigure("FromFile(" + name + ")");
    ASSERT_TRUE(m.figure);
    EXPECT_TRUE(m.Absolute().GetDipoles().empty());
    EXPECT_EQ(m.err, "FromFile::Load. Cannot open file " + name + ".\n");
    EXPECT_EQ(dynamic_cast<FigureFiled&>(*m.figure).A1(), Vect3<double>(1, 0, 0));
}

TEST(FromFile, IsAnisotropicWhenADipoleHasDifferentIndices)
{
    testutil::TempDir dir;
    const std::string name = dir.File("iso.txt");
    std::string text = std::string(header);
    text.replace(text.find("1 = NAT"), 1, "2");
    ASSERT_TRUE(testutil::WriteFile(name, text + "0 1 1 1 2 2 2\n1 2 2 2 3 3 3\n"));
    // The temporary Made owns the figure until the end of the full expression, so the call through
    // its pointer is valid here; a pointer kept beyond the statement would dangle.
    EXPECT_TRUE(MakeFigure("FromFile(" + name + ")").figure->IsIsotropic());
    // One dipole with compositions 3, 1, 3 is enough to make the whole figure anisotropic, while
    // differences between dipoles, as in the first file, do not count.
    ASSERT_TRUE(testutil::WriteFile(name, text + "0 1 1 1 2 2 2\n1 2 2 2 3 1 3\n"));
    EXPECT_FALSE(MakeFigure("FromFile(" + name + ")").figure->IsIsotropic());
}

// Every prefix of a valid file is read without harm: the dipoles are some of
// the whole file's.
TEST(FromFile, ReadsEveryPrefixOfAFile)
{
    // The comparison works because the coordinates in this file are single digits. A 12 cut after
    // its first digit would read as 1 and could give a point that the whole file does not have.
    const Points all = PointsOf(MakeFigure("FromFile(" + dataDir + "vectors.txt)").Absolute().GetDipoles());
    testutil::ForEveryPrefix(testutil::ReadFile(dataDir + "vectors.txt"), "prefix.txt",
                             [&](const std::string& name, size_t n) {
                                 Made m = MakeFigure("FromFile(" + name + ")");
                                 // Inside the lambda an ASSERT leaves only the call for this
                                 // prefix; the loop over the prefixes goes on.
                                 ASSERT_TRUE(m.figure) << n;
                                 for (const Point& p : PointsOf(m.Absolute().GetDipoles()))
                                     EXPECT_TRUE(all.count(p)) << n;
                             });
}

// A shape file written by a target (as the pool program writes it, before
// completion), with several compositions, anisotropic dipoles and lattice
// vectors of its own, read back by a construction: the same dipole lines when
// saved again, and the file's compositions and vectors in the completed
// target.
TEST(FromFile, ReadsBackAShapeFileOfTheTargetModel)
{
    HandTarget hand;
    // Points are added in ascending x, y, z, which lets the check by index further down pair the
    // same dipoles. The highest composition is 3, and two dipoles have unequal compositions, so
    // the completed target must need three and be anisotropic.
    hand.Add(-2, 0, 3, 1, 1, 1);
    hand.Add(-2, 1, 3, 2, 2, 2);
    hand.Add(0, 0, 0, 1, 2, 3);
    hand.Add(4, -1, 2, 3, 3, 1);
    hand.Add(4, -1, 3, 3, 3, 3);
    hand.A1().Set(0, 0, 1);
    hand.A2().Set(0.6, 0.8, 0);
    hand.Dx().Set(1, 1.25, 0.5);
    hand.X0().Set(-2.5, 1, 0.75);
    testutil::TempDir dir;
    const std::string first = dir.File("first.shp");
    const std::string second = dir.File("second.shp");
    ASSERT_TRUE(hand.Save(first.c_str()));

    ConstructTarget t(nullptr, Vect3<double>(-8, -8, -8), Vect3<double>(8, 8, 8));
    {
        testutil::CaptureStream err(2);
        // BuildTarget is not used here because it would complete the target as well. The second
        // file has to be saved before completion, as the first one was.
        ASSERT_TRUE(t.FromString(std::string("FromFile(" + first + ");")) && t.Build());
    }
    ASSERT_TRUE(t.Save(second.c_str()));
    EXPECT_TRUE(testutil::SameText(DipoleLines(testutil::ReadFile(second)), DipoleLines(testutil::ReadFile(first))));

    {
        testutil::CaptureStream err(2);
        // Completion comes only now, after the second save; the checks below are about the
        // completed target.
        t.PostBuild();
    }
    // The sizes are asserted first because the loop indexes both lists with the same i.
    ASSERT_EQ(t.Dipoles().size(), hand.Dipoles().size());
    for (size_t i = 0; i < t.Dipoles().size(); ++i)
        EXPECT_EQ(t.Dipoles()[i].GetMaterial(), hand.Dipoles()[i].GetMaterial()) << i;
    EXPECT_EQ(t.A1(), hand.A1());
    EXPECT_EQ(t.A2(), hand.A2());
    EXPECT_EQ(t.Dx(), hand.Dx());
    EXPECT_EQ(t.X0(), hand.X0());
    EXPECT_EQ(t.NcompNeed(), 3u);
    EXPECT_EQ(t.Ianiso(), TargetIsAnisotropic);
}

// Where a file figure is the left operand, the composition of its dipole at
// a point is the one the construction takes; the other figures keep theirs.
TEST(FromFile, GivesItsCompositionsAsAnOperand)
{
    testutil::TempDir dir;
    const std::string name = dir.File("pair.txt");
    std::string text = std::string(header);
    text.replace(text.find("1 = NAT"), 1, "2");
    ASSERT_TRUE(testutil::WriteFile(name, text + "0 0 0 0 2 2 2\n1 0 0 1 3 4 5\n"));

    ConstructTarget t(nullptr, Vect3<double>(-4, -4, -4), Vect3<double>(4, 4, 4));
    ASSERT_TRUE(BuildTarget(t, "FromFile(" + name + ") AND Ellipsoid(z,2,2,2,0)&Compose(7,7,7);"));
    // The file has its points at (0, 0, 0) and (0, 0, 1); in the completed target the coordinates
    // start at 1, which gives (1, 1, 1) and (1, 1, 2).
    EXPECT_EQ(HeldOf(t), (std::vector<Held>{{{{1, 1, 1}}, 2, 2, 2, -1}, {{{1, 1, 2}}, 3, 4, 5, -1}}));

    ConstructTarget u(nullptr, Vect3<double>(-4, -4, -4), Vect3<double>(4, 4, 4));
    ASSERT_TRUE(BuildTarget(u, "Ellipsoid(z,1,1,1,0)&Compose(7,7,7) AND FromFile(" + name + ");"));
    EXPECT_EQ(HeldOf(u), (std::vector<Held>{{{{1, 1, 1}}, 7, 7, 7, -1}, {{{1, 1, 2}}, 7, 7, 7, -1}}));
}

// ---- Aggregate ---------------------------------------------------------

TEST(AggregateDatum, ReadsItsFieldsFromALine)
{
    struct Row {
        const char* line;
        Aggregate::Datum expected;
    } rows[] = {
        {"1 2 3 4 5 6 7 8 9 10", Aggregate::Datum(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)},
        {"  -1.5\t2e1  3   0.5 1 2 3 -10 20.5 30 99 extra\n",
         Aggregate::Datum(-1.5, 20, 3, 0.5, 1, 2, 3, -10, 20.5, 30)},
        {"1 2 3 4", Aggregate::Datum(1, 2, 3, 4, 0, 0, 0, 0, 0, 0)},
        {"7", Aggregate::Datum(7, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"", Aggregate::Datum()},
        // A composition outside 1 to 255 is not taken, and the line is refused.
        {"0 0 0 1 257 2 3", Aggregate::Datum(0, 0, 0, 1, 0, 2, 3, 0, 0, 0)},
        {"0 0 0 1 1 -1 3", Aggregate::Datum(0, 0, 0, 1, 1, 0, 3, 0, 0, 0)},
    };
    for (const Row& r : rows) {
        // FromString wants a pointer to writable characters, so each line is copied first. For the
        // empty line &line[0] is the terminating zero, which is valid to point to.
        std::string line(r.line);
        Aggregate::Datum d;
        // Only the two rows with a bad composition start with "0 0 0 1 ", and this expression
        // expects false for just those. A new row that starts the same way would be expected to be
        // refused.
        EXPECT_EQ(d.FromString(&line[0]), std::string(r.line).find("0 0 0 1 ") != 0) << r.line;
        EXPECT_EQ(d.center, r.expected.center) << r.line;
        EXPECT_EQ(d.radius, r.expected.radius) << r.line;
        // A refused composition is left at 0 while the ones behind it are still read, so 257 2 3
        // gives 0, 2, 3. A missing one is also 0 but does not make the line invalid.
        EXPECT_EQ(d.material, r.expected.material) << r.line;
        EXPECT_EQ(d.angles, r.expected.angles) << r.line;
    }
}

TEST(Aggregate, PaintsAScaledBallWithItsCompositionAndOrientation)
{
    testutil::TempDir dir;
    const std::string name = dir.File("one.agg");
    // An aggregate file has five header lines: the count, a blank, the two lattice vectors and
    // another blank. A sphere line then gives centre, radius, three compositions and three angles.
    ASSERT_TRUE(testutil::WriteFile(name, "1\n\n1 0 0\n0 1 0\n\n1 2 3 4 5 6 7 0 0 0\n"));
    const pointset::Box box(-8, 16);
    // The limits lie one step outside the box because points on a limit do not count. Scale 2
    // turns centre (1, 2, 3) and radius 4 into (2, 4, 6) and 8, hence the 64 in the formula, and
    // the ball spans -6 to 14 at most, so nothing is cut.
    const Vect3<double> minn(-9, -9, -9), maxx(17, 17, 17);
    Made m = MakeFigure("Aggregate(2," + name + ")", minn, maxx);
    ASSERT_TRUE(m.figure);
    EXPECT_EQ(m.err, "");
    EXPECT_TRUE(m.figure->IsAggregate());
    EXPECT_TRUE(pointset::Same(pointset::Accepted(*m.figure, box), pointset::Where(box, [](int x, int y, int z) {
                                   return (x - 2) * (x - 2) + (y - 4) * (y - 4) + (z - 6) * (z - 6) <= 64;
                               })));
    for (const DipoleIndexed& d : m.Absolute().GetDipoles()) {
        ASSERT_EQ(d.GetMaterial(), Vect3<unsigned char>(5, 6, 7));
        // Index 0 is the first entry of the angle table, which the last check of this test shows
        // to be (0, 0, 0).
        ASSERT_EQ(d.GetIndex(), 0);
    }
    Aggregate& a = dynamic_cast<Aggregate&>(*m.figure);
    EXPECT_EQ(a.Angles(), std::vector<Vect3<double>>{Vect3<double>(0, 0, 0)});
}

TEST(Aggregate, PaintsOnlyStrictlyInsideTheLimits)
{
    testutil::TempDir dir;
    const std::string name = dir.File("edge.agg");
    ASSERT_TRUE(testutil::WriteFile(name, "1\n\n1 0 0\n0 1 0\n\n0 0 0 3 1 1 1 0 0 0\n"));
    // Only the lower x limit cuts the ball of radius 3. Its plane x = -2 is itself left out, and
    // the other limits are too far away to matter.
    Made m = MakeFigure("Aggregate(1," + name + ")", Vect3<double>(-2, -9, -9), Vect3<double>(9, 9, 9));
    ASSERT_TRUE(m.figure);
    EXPECT_TRUE(pointset::Same(PointsOf(m.Absolute().GetDipoles()),
                               pointset::Where(pointset::Box(-3, 3), [](int x, int y, int z) {
                                   return x > -2 && x * x + y * y + z * z <= 9;
                               })));
}

// Spheres far larger than the limits fill them, the later one over the
// earlier, and cost only the points of the limits.
TEST(Aggregate, HugeSpheresFillTheLimits)
{
    // These are the lattice points strictly between -3 and 3, that is 5 in each direction.
    const pointset::Box box(-2, 2);
    Made m = MakeFigure("Aggregate(1000," + dataDir + "coated.agg)", Vect3<double>(-3, -3, -3), Vect3<double>(3, 3, 3));
    ASSERT_TRUE(m.figure);
    EXPECT_TRUE(pointset::Same(PointsOf(m.Absolute().GetDipoles()), pointset::Whole(box)));
    for (const DipoleIndexed& d : m.Absolute().GetDipoles()) {
        // Both spheres cover every point here, so the composition and the orientation have to be
        // those of the sphere listed last.
        ASSERT_EQ(d.GetMaterial(), Vect3<unsigned char>(2, 2, 2));
        ASSERT_EQ(d.GetIndex(), 1);
    }
}

TEST(Aggregate, SpheresWithNearlyTheSameAnglesShareAnOrientation)
{
    Made m = MakeFigure("Aggregate(1," + dataDir + "orientations.agg)");
    ASSERT_TRUE(m.figure);
    EXPECT_EQ(m.err, "");
    Aggregate& a = dynamic_cast<Aggregate&>(*m.figure);
    ASSERT_EQ(a.GetData().size(), 5u);
    // Five spheres give three orientations. The angles (10, 20, 30) and (10, 20, 30.00002) are
    // listed apart, so a difference of 0.00002 is already too large for sharing.
    EXPECT_EQ(a.Angles(), (std::vector<Vect3<double>>{Vect3<double>(0, 0, 0), Vect3<double>(10, 20, 30),
                                                      Vect3<double>(10, 20, 30.00002)}));
    // The centres of the spheres, in file order, and the orientation each got.
    const int expected[][4] = {{0, 0, 0, 0}, {10, 0, 0, 1}, {20, 0, 0, 0}, {30, 0, 0, 2}, {40, 0, 0, 1}};
    SampleValue v;
    SampleScratch scratch;
    // The centres are 10 apart and lie within the wide limits, so each sample reports the
    // orientation of its own sphere.
    for (const auto& e : expected) {
        ASSERT_TRUE(a.Sample(Vect3<short int>(e[0], e[1], e[2]), v, scratch)) << e[0];
        EXPECT_EQ(v.angleIndex, e[3]) << e[0];
    }
}

TEST(Aggregate, ReportsFilesItCannotReadWhole)
{
    testutil::TempDir dir;
    const std::string name = dir.File("short.agg");
    struct Row {
        std::string text;
        // The number of spheres kept in the data, which is not the number painted. A sphere
        // without a finite centre or radius is kept and skipped only when painting, so that row
        // expects 2. A line with a bad composition is dropped while loading, so the last row
        // expects 1 of 3. Refused lines count towards the announced number, and no message about a
        // short file follows.
        size_t spheres;
        std::string message;
    } rows[] = {
        {"3\n\n1 0 0\n0 1 0\n\n0 0 0 1 1 1 1 0 0 0\n", 1,
         "Aggregate::Load. File " + name + " ends after 1 of 3 sphere lines.\n"},
        {"3\n\n1 0 0\n", 0, "Aggregate::Load. File " + name + " ends after 3 of the 5 header lines.\n"},
        {"2\n\n1 0 0\n0 1 0\n\nnan 0 0 1 1 1 1 0 0 0\n0 0 0 inf 1 1 1 0 0 0\n", 2,
         "Aggregate::BuildMe. Sphere 1 has no finite centre or radius; skipped.\n"
         "Aggregate::BuildMe. Sphere 2 has no finite centre or radius; skipped.\n"},
        {"3\n\nnan 0 0\n0 1 0\n\n0 0 0 1 256 1 1 0 0 0\n0 0 0 1 1 1 0 0 0 0\n0 0 0 1 1 1 1 0 0 0\n", 1,
         "Aggregate::Load. Line 3 of file " + name +
             ": lattice vector a1 not finite; the default is kept.\n"
             "Aggregate::Load. Line 6 of file " +
             name +
             ": composition outside 1 to 255; skipped.\n"
             "Aggregate::Load. Line 7 of file " +
             name + ": composition outside 1 to 255; skipped.\n"},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(testutil::WriteFile(name, r.text));
        Made m = MakeFigure("Aggregate(1," + name + ")");
        ASSERT_TRUE(m.figure) << r.text;
        EXPECT_EQ(dynamic_cast<Aggregate&>(*m.figure).GetData().size(), r.spheres) << r.text;
        EXPECT_EQ(m.err, r.message) << r.text;
    }
    const std::string missing = dir.File("none.agg");
    Made m = MakeFigure("Aggregate(1," + missing + ")");
    ASSERT_TRUE(m.figure);
    EXPECT_TRUE(m.Absolute().GetDipoles().empty());
    EXPECT_EQ(m.err, "Aggregate::Load. Cannot open file " + missing + ".\n");
}

TEST(Aggregate, ReadsEveryPrefixOfAFile)
{
    // Only the number of spheres is bounded here. A line cut short can still give a valid sphere
    // with other values, since missing fields are 0.
    testutil::ForEveryPrefix(testutil::ReadFile(dataDir + "orientations.agg"), "prefix.agg",
                             [](const std::string& name, size_t n) {
                                 Made m = MakeFigure("Aggregate(1," + name + ")");
                                 ASSERT_TRUE(m.figure) << n;
                                 EXPECT_LE(dynamic_cast<Aggregate&>(*m.figure).GetData().size(), 5u) << n;
                             });
}

// Two concentric spheres, the inner one listed last with another composition
// and orientation: a coated particle, disoriented, with its orientation table
// and the lattice vectors of the file.
TEST(Aggregate, BuildsACoatedParticle)
{
    ConstructTarget t(nullptr, Vect3<double>(-8, -8, -8), Vect3<double>(8, 8, 8));
    ASSERT_TRUE(BuildTarget(t, "Aggregate(1," + dataDir + "coated.agg);"));
    EXPECT_EQ(t.Ianiso(), TargetIsDisoriented);
    // The table follows the order of the spheres in the file: the outer one has index 0, the inner
    // one index 1.
    EXPECT_EQ(t.Angles(), (std::vector<Vect3<double>>{Vect3<double>(0, 0, 0), Vect3<double>(30, 45, 60)}));
    EXPECT_EQ(t.NcompNeed(), 2u);
    EXPECT_EQ(t.A1(), Vect3<double>(0, 1, 0));
    EXPECT_EQ(t.A2(), Vect3<double>(0, 0, 1));
    EXPECT_EQ(t.Dx(), Vect3<double>(1, 1, 1));
    testutil::TempDir dir;
    const std::string name = dir.File("coated.out");
    ASSERT_TRUE(t.Save(name.c_str()));
    // The reference file holds the completed target, because BuildTarget has already called
    // PostBuild.
    EXPECT_TRUE(testutil::MatchesGolden(testutil::ReadFile(name), "files/coated.out"));
}

// Spheres without angle columns (a generated aggregate, a sphere list of a
// multi-sphere code) are plain spheres: the target is isotropic, or
// anisotropic where a sphere's three compositions differ, with no
// orientation table and angle index -1; one written angle anywhere keeps
// the file an aggregate of oriented particles.
TEST(Aggregate, SpheresWithoutOrientationsAreNoOrientedAggregate)
{
    const struct {
        const char* what;
        const char* spheres;
        IsotropicFlag ianiso;
        // Expected length of the orientation table. In the last row one sphere has a single angle
        // column holding 0. That the column is there decides, not its value, and with the missing
        // angles read as 0 both spheres share the one orientation (0, 0, 0).
        size_t angles;
    } rows[] = {
        {"centres and radii only", "0 0 0 2\n4 0 0 2\n", TargetIsIsotropic, 0},
        {"with compositions", "0 0 0 2 1 1 1\n4 0 0 2 2 2 2\n", TargetIsIsotropic, 0},
        {"with anisotropic compositions", "0 0 0 2 1 1 1\n4 0 0 2 1 2 1\n", TargetIsAnisotropic, 0},
        {"one sphere with its angles", "0 0 0 2 1 1 1\n4 0 0 2 2 2 2 0\n", TargetIsDisoriented, 1},
    };
    testutil::TempDir dir;
    const std::string name = dir.File("plain.agg");
    for (const auto& row : rows) {
        ASSERT_TRUE(testutil::WriteFile(name, std::string("2\n\n1 0 0\n0 1 0\n\n") + row.spheres));
        ConstructTarget t(nullptr, Vect3<double>(-8, -8, -8), Vect3<double>(8, 8, 8));
        ASSERT_TRUE(BuildTarget(t, "Aggregate(1," + name + ");")) << row.what;
        EXPECT_EQ(t.Ianiso(), row.ianiso) << row.what;
        EXPECT_EQ(t.Angles().size(), row.angles) << row.what;
        if (row.angles == 0) {
            for (const DipoleIndexed& d : t.Dipoles()) {
                ASSERT_EQ(d.GetIndex(), -1) << row.what;
            }
        }
    }
}

// ---- Graphics ----------------------------------------------------------

TEST(Graphics, TakesTheTypeFromTheExtensionOfTheFilesOwnName)
{
    // Only a full stop behind the last slash starts an extension, so "dir.v2/model" has none. The
    // case of the letters is kept: "OBJ" comes back as "OBJ".
    const std::pair<const char*, const char*> rows[] = {
        {"model.obj", "obj"},
        {"../Misc/model.obj", "obj"},
        {"dir.v2/model.OBJ", "OBJ"},
        {"a.b.stl", "stl"},
        {"dir.v2/model", ""},
        {"model", ""},
        {"model.", ""},
        {"", ""},
        {"./model.obj", "obj"},
    };
    for (const auto& r : rows) EXPECT_EQ(Graphics::TypeName(r.first), r.second) << r.first;
}

// The lattice points of the model as the mesh converter voxelizes it.
Points ModelPoints(const std::string& path, const Vect3<double>& minn, const Vect3<double>& maxx)
{
    // Goes through the converter's reader and not through the Graphics figure, which makes the
    // result an independent reference. A failure gives an empty set, so a caller has to make sure
    // that the set it compares with is not empty.
    testutil::CaptureStream err(2);
    VisualFileObj obj;
    Points pts;
    if (!obj.Read(path) || !obj.PrepareLattice()) return pts;
    for (size_t i = 0; i < obj.GetIxyzSize(); ++i) {
        const Vect3<short> p = obj.Ixyz(i);
        // The lattice covers the whole model. The limits are applied here with the same static
        // test that the figures offer, so points on a limit drop out.
        if (FigureAbsolute::IsPointInsideLimits(Vect3<double>(p[0], p[1], p[2]), minn, maxx))
            pts.insert(Point{{p[0], p[1], p[2]}});
    }
    return pts;
}

TEST(Graphics, GivesTheVoxelizedPointsOfTheModelInsideTheLimits)
{
    const Points all = ModelPoints(modelFile, wideMinn, wideMaxx);
    // Without this check a model that could not be read would give two empty sets, and these would
    // compare as equal.
    ASSERT_FALSE(all.empty());
    Made m = MakeFigure("Graphics(" + modelFile + ")");
    ASSERT_TRUE(m.figure);
    EXPECT_TRUE(pointset::Same(PointsOf(m.Absolute().GetDipoles()), all));
    for (const DipoleIndexed& d : m.Absolute().GetDipoles()) {
        // Points from a model get composition 1 in each direction and no orientation.
        ASSERT_EQ(d.GetMaterial(), Vect3<unsigned char>(1, 1, 1));
        ASSERT_EQ(d.GetIndex(), -1);
    }

    // Limits that cut the model: only the points strictly inside remain.
    const Vect3<double> minn(-64, -64, 0), maxx(64, 3, 64);
    const Points some = ModelPoints(modelFile, minn, maxx);
    // Makes sure that the limits really remove points; otherwise the comparison below would say
    // nothing about cutting.
    ASSERT_LT(some.size(), all.size());
    Made cut = MakeFigure("Graphics(" + modelFile + ")", minn, maxx);
    ASSERT_TRUE(cut.figure);
    EXPECT_TRUE(pointset::Same(PointsOf(cut.Absolute().GetDipoles()), some));
}

// The points of the mesh converter's shape file (from line 8 on: JA IX IY IZ).
Points ShapeFilePoints(const std::string& text)
{
    Points pts;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (n < 8) continue;
        int ja, x, y, z;
        // The first number is read only to get past it, and the compositions at the end of the
        // line are not looked at. A line with fewer than four numbers is passed over.
        if (std::sscanf(line.c_str(), "%d %d %d %d", &ja, &x, &y, &z) == 4) pts.insert(Point{{x, y, z}});
    }
    return pts;
}

TEST(Graphics, AScaleGivesTheSamplesOfTheMeshConverterAtThatScale)
{
    testutil::TempDir dir;
    for (const char* scale : {"2", "0.5", "3.25"}) {
        const std::string out = dir.File(std::string("model_") + scale + ".txt");
        // The converter runs as a separate program with the model, the output file and the scale
        // as its arguments. Its points are not cut by any limits, so the scaled model must fit
        // within the wide limits for the sets to agree, at the largest scale of 3.25 too.
        const testutil::ProcessResult r =
            testutil::RunProcess(DDA_BIN_DIR "/meshvox", {modelFile, out, scale}, dir.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        const Points expected = ShapeFilePoints(testutil::ReadFile(out));
        ASSERT_FALSE(expected.empty()) << scale;
        Made m = MakeFigure(std::string("Graphics(") + scale + "," + modelFile + ")");
        ASSERT_TRUE(m.figure) << scale;
        EXPECT_TRUE(pointset::Same(PointsOf(m.Absolute().GetDipoles()), expected)) << scale;
    }
    // Without a number, and with 1, the model is taken as it is.
    Made one = MakeFigure("Graphics(1," + modelFile + ")");
    ASSERT_TRUE(one.figure);
    EXPECT_TRUE(pointset::Same(PointsOf(one.Absolute().GetDipoles()), ModelPoints(modelFile, wideMinn, wideMaxx)));
}

TEST(Graphics, RefusesAScaleThatIsNotAPositiveNumber)
{
    // The texts inf and nan are refused as scales and not taken for file names. Negative zero
    // compares equal to zero, so it is refused as well.
    for (const char* scale : {"0", "-2", "inf", "nan", "-0"}) {
        // Created directly and not with MakeFigure, because the null result of FromString is
        // itself the subject here.
        std::unique_ptr<Figure> f(Figure::Create("Graphics"));
        ASSERT_TRUE(f);
        testutil::CaptureStream err(2);
        EXPECT_EQ(f->FromString((std::string(scale) + "," + modelFile + ")").c_str()), nullptr) << scale;
        const std::string text = err.Text();
        // The message is checked in two parts, which leaves open how the number between them is
        // printed.
        EXPECT_NE(text.find("Graphics::ProcessParam. The scale "), std::string::npos) << text;
        EXPECT_NE(text.find(" is not a positive number.\n"), std::string::npos) << text;
    }
}

TEST(Graphics, ReadsAModelThroughAFolderWithAFullStop)
{
    testutil::TempDir dir;
    const std::string folder = dir.File("models.v1");
    // The folder is made through the shell; the quotes keep a path with blanks in one piece.
    ASSERT_EQ(std::system(("mkdir '" + folder + "'").c_str()), 0);
    // The full stop in the folder name must not be taken for the start of the extension. The
    // upper-case OBJ also has to lead to the reader, although TypeName returns it unchanged.
    const std::string name = folder + "/frame.OBJ";
    ASSERT_TRUE(testutil::WriteFile(name, testutil::ReadFile(modelFile)));
    Made m = MakeFigure("Graphics(" + name + ")");
    ASSERT_TRUE(m.figure);
    EXPECT_TRUE(pointset::Same(PointsOf(m.Absolute().GetDipoles()), ModelPoints(modelFile, wideMinn, wideMaxx)));
}

TEST(Graphics, StaysEmptyForAFileItCannotRead)
{
    testutil::TempDir dir;
    const std::string copy = dir.File("frame");
    // The copy has valid contents, so only its missing extension can be the reason why the figure
    // stays empty.
    ASSERT_TRUE(testutil::WriteFile(copy, testutil::ReadFile(modelFile)));
    const std::string missing = dir.File("none.obj");
    const struct {
        std::string name;
        std::string message;
    } rows[] = {
        {copy, ""},                                             // no extension
        {dir.File("frame.xyz"), ""},                            // no such type
        {dir.File("frame.stl"), ""},                            // a type without a reader
        {missing, "cannot open input file " + missing + ".\n"}, // the reader's own message
    };
    for (const auto& r : rows) {
        Made m = MakeFigure("Graphics(" + r.name + ")");
        ASSERT_TRUE(m.figure) << r.name;
        EXPECT_TRUE(m.Absolute().GetDipoles().empty()) << r.name;
        EXPECT_EQ(m.err, r.message) << r.name;
        testutil::CaptureStream err(2);
        // Load can be called again on the same figure. It fails once more and repeats its message,
        // and a new capture is needed because the one in MakeFigure has ended.
        EXPECT_FALSE(dynamic_cast<Graphics&>(*m.figure).Load()) << r.name;
        EXPECT_EQ(err.Text(), r.message) << r.name;
    }
}

TEST(Graphics, BuildsATargetWithTheDefaultLatticeVectors)
{
    const Vect3<double> minn(-16, -16, -16), maxx(16, 16, 16);
    ConstructTarget t(nullptr, minn, maxx);
    ASSERT_TRUE(BuildTarget(t, "Graphics(" + modelFile + ");"));
    // Only the number of points is compared, since completion moves the coordinates. The reference
    // uses the same limits, so the numbers agree even where the model is cut.
    EXPECT_EQ(t.Dipoles().size(), ModelPoints(modelFile, minn, maxx).size());
    EXPECT_EQ(t.A1(), Vect3<double>(1, 0, 0));
    EXPECT_EQ(t.A2(), Vect3<double>(0, 1, 0));
    EXPECT_EQ(t.Dx(), Vect3<double>(1, 1, 1));
    EXPECT_EQ(t.NcompNeed(), 1u);
    EXPECT_EQ(t.Ianiso(), TargetIsIsotropic);
}

// ---- Reference ---------------------------------------------------------

} // namespace
