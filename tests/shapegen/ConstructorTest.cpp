/*
 * Drives the construction-string parser from text to result. Most tests build a Constructor on a
 * string and two limits, run Parse, and then check the status, the printed postfix sequence, the
 * messages on standard error and the error record. The evaluation tests go on to ask IsPointInside
 * about lattice points and compare the accepted set with one computed from plain geometry. Others
 * query the parsed object for clonings, periods, materials, anisotropy and lattice vectors. These
 * queries depend on what Parse or a statement reader stored, so the order is construct or Reset,
 * Parse, then query.
 */
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/Constructor.h"
#include "shapegen/CoreTarget.h"
#include "tests/shapegen/ConstructionTestFigures.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

using pointset::Points;

// Evaluate scans -12 to 12 by default, the same span as these limits, so a figure in the
// evaluation tests has to fit inside them for its expected set to be complete. A radius of 10
// does, and so does a radius of 4 shifted by 6, which ends at x = 10.
const Vect3<double> minn(-12, -12, -12);
const Vect3<double> maxx(12, 12, 12);

// What one Parse left behind, taken as plain text so that a test can compare it after the capture
// of standard error has ended.
struct Parsed {
    ConstructorStatus status;
    std::string postfix; // Print
    std::string err;     // standard error of Parse
};

// Parses, then prints the postfix sequence whether or not the parse succeeded, because the failing
// rows also check that nothing is left to print. The Constructor stays usable for further queries
// afterwards.
Parsed ParseText(Constructor& c)
{
    // Descriptor 2 is standard error. The capture has to start before Parse, or its messages would
    // be missed.
    testutil::CaptureStream err(2);
    Parsed r;
    r.status = c.Parse();
    // Read before Print runs, so the text holds the messages of Parse alone.
    r.err = err.Text();
    std::ostringstream os;
    c.Print(os);
    r.postfix = os.str();
    return r;
}

// The points of the limits that the expression accepts, with the
// composition triples and angle indices they came with.
struct Evaluated {
    Points points;
    // Both this and the angle indices are sets, so repeated values collapse and the link to single
    // points is lost. A test can tell which values occurred, but not where.
    std::set<std::vector<int>> materials;
    std::set<int> angleIndices;
};

// Tests every lattice point of the cube, both ends included; with the defaults that is 25 * 25 *
// 25 = 15625 calls. The expression must have been parsed first.
Evaluated Evaluate(Constructor& c, int lo = -12, int hi = 12)
{
    Evaluated e;
    for (int x = lo; x <= hi; ++x)
        for (int y = lo; y <= hi; ++y)
            for (int z = lo; z <= hi; ++z) {
                // Fresh for each point, so a composition that was not written would show up as 0,
                // 0, 0 instead of repeating the value of the point before.
                Vect3<unsigned char> m(0, 0, 0);
                if (!c.IsPointInside(Vect3<short int>(x, y, z), m)) continue;
                e.points.insert(pointset::Point{{x, y, z}});
                e.materials.insert({m[0], m[1], m[2]});
                // The getter takes no point and answers for the last one tested, so it has to
                // follow IsPointInside directly, before the next point is asked.
                e.angleIndices.insert(c.GetLastDipoleAngleIndex());
            }
    return e;
}

Evaluated EvaluateText(const std::string& text)
{
    Constructor c(text.c_str(), minn, maxx);
    // ASSERT_EQ needs a function that returns void, so a failed parse is only recorded here and
    // the evaluation still runs. The text is streamed to show which expression failed.
    EXPECT_EQ(ParseText(c).status, ConstructorNoError) << text;
    return Evaluate(c);
}

// The tests match Ellipsoid(z,10,10,10,0) with r = 10, so the three numbers act as half axes. The
// comparison in squared integers is exact and counts the surface as inside.
bool InBall(int x, int y, int z, int r) { return x * x + y * y + z * z <= r * r; }
// Here half is half an edge: Brick(z,8,8,8,0) is matched with half = 4, which gives the 9 values
// -4 to 4 on each axis.
bool InCube(int x, int y, int z, int half) { return std::abs(x) <= half && std::abs(y) <= half && std::abs(z) <= half; }

// One input with all that Parse should leave: the status, the postfix sequence with one name per
// line, and the exact text on standard error. An empty err also demands silence.
struct ParseRow {
    const char* what;
    const char* text;
    ConstructorStatus status;
    const char* postfix;
    const char* err;
};

// AND and OR have equal rank and group from the left, so A OR B AND C prints as A, B, OR, C, AND,
// while NOT follows its operand directly. Every failing row expects an empty postfix, even where a
// complete figure was read before the failure. Text after the end marker gives only a warning and
// keeps the status ConstructorNoError.
const std::vector<ParseRow> parseRows = {
    {"single figure", "Ellipsoid(z,10,10,10,0);", ConstructorNoError, "Ellipsoid\n", ""},
    {"single figure without end marker", "Ellipsoid(z,10,10,10,0)", ConstructorNoError, "Ellipsoid\n", ""},
    {"blanks around the string are trimmed", "   Ellipsoid(z,10,10,10,0);  ", ConstructorNoError, "Ellipsoid\n", ""},
    {"AND NOT", "Ellipsoid(z,10,10,10,0) AND NOT Brick(z,8,8,8,0);", ConstructorNoError, "Ellipsoid\nBrick\nNOT\nAND\n",
     ""},
    {"NOT first", "NOT Brick(z,8,8,8,0) AND Ellipsoid(z,10,10,10,0);", ConstructorNoError,
     "Brick\nNOT\nEllipsoid\nAND\n", ""},
    {"AND and OR group from the left", "Ellipsoid(z,4,4,4,0) OR Ellipsoid(z,10,10,10,0) AND Brick(z,8,8,8,0);",
     ConstructorNoError, "Ellipsoid\nEllipsoid\nOR\nBrick\nAND\n", ""},
    {"parentheses group", "Ellipsoid(z,4,4,4,0) OR (Ellipsoid(z,10,10,10,0) AND Brick(z,8,8,8,0));", ConstructorNoError,
     "Ellipsoid\nEllipsoid\nBrick\nAND\nOR\n", ""},
    {"NOT NOT", "NOT NOT Ellipsoid(z,5,5,5,0);", ConstructorNoError, "Ellipsoid\nNOT\nNOT\n", ""},
    {"figure operators are part of the figure", "Ellipsoid(z,10,10,10,0)&ShiftB(20,0,0);", ConstructorNoError,
     "Ellipsoid\n", ""},
    {"statements take no place in the expression", "Brick(z,4,4,4,0)^Clone(3,10,0,0)^Periodic(20,0);",
     ConstructorNoError, "Brick\n", ""},
    {"the end of the text ends the expression as the end marker does", "Ellipsoid(z,10,10,10,0) OR Brick(z,8,8,8,0)",
     ConstructorNoError, "Ellipsoid\nBrick\nOR\n", ""},
    {"a final word without separator is ignored", "Ellipsoid(z,10,10,10,0) Brick", ConstructorNoError, "Ellipsoid\n",
     ""},
    {"text after the end marker", "Ellipsoid(z,1,1,1,0); AND", ConstructorNoError, "Ellipsoid\n",
     "Warning: Input line continues after EndOfString marker.\n"},
    {"valid text after the end marker is not parsed", "Ellipsoid(z,1,1,1,0); OR Brick(z,1,1,1,0);", ConstructorNoError,
     "Ellipsoid\n", "Warning: Input line continues after EndOfString marker.\n"},
    {"unknown figure", "Sphere(z,1,1,1,0);", ConstructorInvalidKeyword, "", "Error: Invalid keyword Sphere\n"},
    {"keywords are upper case", "Ellipsoid(z,1,1,1,0) and Brick(z,1,1,1,0);", ConstructorInvalidKeyword, "",
     "Error: Invalid keyword and\n"},
    {"a comma where a token is expected", ",Ellipsoid(z,1,1,1,0);", ConstructorInvalidKeyword, "",
     "Error: Invalid keyword ,\n"},
    {"a brace where a token is expected", "{Ellipsoid(z,1,1,1,0);", ConstructorInvalidKeyword, "",
     "Error: Invalid keyword {\n"},
    {"a lone ampersand where a token is expected", "Ellipsoid(z,1,1,1,0) AND & Brick(z,1,1,1,0);",
     ConstructorInvalidKeyword, "", "Error: Invalid keyword &\n"},
    {"unmatched opening parenthesis", "(Ellipsoid(z,1,1,1,0);", ConstructorUnbalancedParentesis, "", ""},
    {"unmatched closing parenthesis", "Ellipsoid(z,1,1,1,0));", ConstructorInvalidKeyword, "", ""},
    {"unknown global statement", "Ellipsoid(z,1,1,1,0)^Cut(1,2);", ConstructorInvalidKeyword, "",
     "Error: Invalid keyword Cut at Global position.\n"},
    {"an ampersand after a figure introduces a figure operator", "Ellipsoid(z,5,5,5,0) & Brick(z,4,4,4,0);",
     ConstructorIsInvalid, "",
     "FigureMovable::ProcessOperator. Invalid keyword Brick.\n"
     "Constructor::Parse. Syntax error near or after position 18l.\n"
     "Ellipsoid(z,5,5,5,0) & Brick(z,4,4,4,0);\n"
     "----------------->>>--------------------\n\n"},
    {"the mark points at the failing parameter", "Brick(z,4,4,4,0) OR Ellipsoid(z,5, ,5,0);", ConstructorIsInvalid, "",
     "Figure::ProcessParam. Empty string in input to strtod.\n"
     "Figure::FromString. Syntax error. Cannot continue parsing.\n"
     "Constructor::Parse. Syntax error near or after position 34l.\n"
     "Brick(z,4,4,4,0) OR Ellipsoid(z,5, ,5,0);\n"
     "--------------------------------->>>-----\n\n"},
};

// GoogleTest finds this function by the argument type and uses it to describe a failing row;
// without it the row would be shown as raw bytes.
void PrintTo(const ParseRow& row, std::ostream* os) { *os << row.what; }

class ConstructorParseTest : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ConstructorParseTest, GivesStatusPostfixAndMessages)
{
    const ParseRow& row = GetParam();
    Constructor c(row.text, minn, maxx);
    const Parsed r = ParseText(c);
    EXPECT_EQ(r.status, row.status);
    // ParseText has called Print since the parse, so this also checks that printing leaves the
    // stored status alone.
    EXPECT_EQ(c.GetLastStatus(), row.status);
    EXPECT_EQ(r.postfix, row.postfix);
    EXPECT_EQ(r.err, row.err);
}

// Each row becomes a test of its own, so a failure in one does not keep the others from running.
INSTANTIATE_TEST_SUITE_P(Table, ConstructorParseTest, ::testing::ValuesIn(parseRows));

// A null pointer is told apart from an empty text: null gives ConstructorEmptyString, whereas ""
// gives ConstructorIsInvalid in the table of error records below.
TEST(Constructor, WithoutTextTheStringIsEmpty)
{
    Constructor c(nullptr, minn, maxx);
    EXPECT_EQ(ParseText(c).status, ConstructorEmptyString);
    c.Reset("Ellipsoid(z,1,1,1,0);");
    EXPECT_EQ(ParseText(c).postfix, "Ellipsoid\n");
    // Reset has to drop the earlier result by itself: Print is asked before the next Parse and
    // must no longer show the Ellipsoid.
    c.Reset(nullptr);
    std::ostringstream os;
    c.Print(os);
    EXPECT_EQ(os.str(), "");
    EXPECT_EQ(ParseText(c).status, ConstructorEmptyString);
}

// Cuts one long text at every position, through names, numbers, quotes and parentheses, and calls
// the queries whatever Parse returned. There are no expectations on the values; the test fails
// only if a call crashes or a sanitizer reports it.
TEST(Constructor, EveryPrefixOfAStringIsReadSafely)
{
    const std::string text = "(Ellipsoid(z,10,8,6,1)&Rotate(x,30)&ShiftB(1,0,0) OR NOT Brick(\"z\",4,4,4,0)) AND "
                             "Cap(z,5,5,5,0,2)&Cut(0,0,1,0,0,1)^Clone(2,3,0,0)^Periodic(4,5); AND";
    // The bounds include both the empty prefix and the whole text, which is one round more than
    // there are characters.
    for (size_t n = 0; n <= text.size(); ++n) {
        const std::string prefix = text.substr(0, n);
        // The prefix is declared before the Constructor and is therefore destroyed after it, so
        // the character pointer stays valid for the whole life of c.
        Constructor c(prefix.c_str(), minn, maxx);
        testutil::CaptureStream err(2);
        c.Parse();
        Vect3<unsigned char> m;
        c.IsPointInside(Vect3<short int>(0, 0, 0), m);
        c.CollectMaterials();
        c.CalculateAnisotropy();
        // Runs one index past the last cloning on purpose, so the getters are asked for a group
        // that does not exist even when there are no clonings at all.
        for (size_t i = 0; i <= c.GetClonings(); ++i) {
            c.GetCloneAmount(i);
            c.GetCloneVector(i);
        }
    }
}

// The limits are checked without any text. The failing cases are equal bounds on y (1 and 1),
// reversed bounds on z (2 and 1) and a NaN on x.
TEST(Constructor, LimitsMustBeStrictlyOrderedOnEveryAxis)
{
    EXPECT_TRUE(Constructor(nullptr, minn, maxx).AreLimitsOk());
    EXPECT_FALSE(Constructor(nullptr, Vect3<double>(-1, 1, -1), Vect3<double>(1, 1, 1)).AreLimitsOk());
    EXPECT_FALSE(Constructor(nullptr, Vect3<double>(-1, -1, 2), Vect3<double>(1, 1, 1)).AreLimitsOk());
    // Every ordered comparison with NaN is false, so the check has to ask for min < max; asking
    // whether min >= max and negating the answer would let this case through.
    EXPECT_FALSE(Constructor(nullptr, Vect3<double>(NAN, -1, -1), Vect3<double>(1, 1, 1)).AreLimitsOk());
}

TEST(ConstructorEvaluation, WorkedExamplesGiveTheirPointSets)
{
    const pointset::Box box(-12, 12);
    Evaluated e = EvaluateText("Ellipsoid(z,10,10,10,0);");
    EXPECT_TRUE(
        pointset::Same(e.points, pointset::Where(box, [](int x, int y, int z) { return InBall(x, y, z, 10); })));
    // Without Compose a figure carries the composition 1, 1, 1.
    EXPECT_EQ(e.materials, (std::set<std::vector<int>>{{1, 1, 1}}));
    // The index is -1 where the deciding figure carries no angle indices.
    EXPECT_EQ(e.angleIndices, std::set<int>{-1});

    const Points ballWithoutBrick =
        pointset::Where(box, [](int x, int y, int z) { return InBall(x, y, z, 10) && !InCube(x, y, z, 4); });
    // The left operand supplies the composition, so the ball's 3, 3, 3 is expected for every point
    // that remains.
    e = EvaluateText("Ellipsoid(z,10,10,10,0)&Compose(3,3,3) AND NOT Brick(z,8,8,8,0);");
    EXPECT_TRUE(pointset::Same(e.points, ballWithoutBrick));
    EXPECT_EQ(e.materials, (std::set<std::vector<int>>{{3, 3, 3}}));
    // The same set, carrying the composition of the left operand, the negated brick.
    e = EvaluateText("NOT Brick(z,8,8,8,0)&Compose(2,2,2) AND Ellipsoid(z,10,10,10,0);");
    EXPECT_TRUE(pointset::Same(e.points, ballWithoutBrick));
    EXPECT_EQ(e.materials, (std::set<std::vector<int>>{{2, 2, 2}}));

    // (first OR second) AND brick, not first OR (second AND brick).
    e = EvaluateText("Ellipsoid(z,6,6,6,0) OR Ellipsoid(z,10,10,10,0) AND Brick(z,8,8,8,0);");
    // The corner (4, 4, 4) lies about 6.93 from the origin, so the whole cube fits in the ball of
    // radius 10 and grouping from the left leaves exactly the cube. The other grouping would also
    // keep (6, 0, 0), which the next expression with its parentheses does.
    EXPECT_TRUE(pointset::Same(e.points, pointset::Where(box, [](int x, int y, int z) { return InCube(x, y, z, 4); })));
    e = EvaluateText("Ellipsoid(z,6,6,6,0) OR (Ellipsoid(z,10,10,10,0) AND Brick(z,8,8,8,0));");
    EXPECT_TRUE(pointset::Same(
        e.points, pointset::Where(box, [](int x, int y, int z) { return InBall(x, y, z, 6) || InCube(x, y, z, 4); })));

    e = EvaluateText("NOT NOT Ellipsoid(z,5,5,5,0);");
    EXPECT_TRUE(pointset::Same(e.points, pointset::Where(box, [](int x, int y, int z) { return InBall(x, y, z, 5); })));

    // Where only the right operand holds the point, the left one's composition still wins.
    e = EvaluateText("Ellipsoid(z,3,3,3,0)&Compose(4,4,4) OR Ellipsoid(z,3,3,3,0)&ShiftB(8,0,0);");
    // The balls cover x from -3 to 3 and from 5 to 11, so they share no point and every point of
    // the second is held by the right operand only.
    EXPECT_TRUE(pointset::Same(e.points, pointset::Where(box, [](int x, int y, int z) {
                                   return InBall(x, y, z, 3) || InBall(x - 8, y, z, 3);
                               })));
    EXPECT_EQ(e.materials, (std::set<std::vector<int>>{{4, 4, 4}}));
}

// The shift moves the centre to x = 6, so a point is accepted when x - 6 lies in the unshifted
// ball: (10, 0, 0) is in, as 4 is, and (1, 0, 0) is out, as -5 is.
TEST(ConstructorEvaluation, AMovedFigureIsTestedInItsOwnFrame)
{
    const Evaluated e = EvaluateText("Ellipsoid(z,4,4,4,0)&ShiftB(6,0,0);");
    EXPECT_TRUE(pointset::Same(
        e.points, pointset::Where(pointset::Box(-12, 12), [](int x, int y, int z) { return InBall(x - 6, y, z, 4); })));
}

// An expression that cannot reduce to one value is refused when it is read,
// with one message that names the position and a record of what was
// expected there.
TEST(ConstructorParse, AnExpressionThatCannotReduceToOneValueIsRefusedWithItsPosition)
{
    // The two things the parser can be waiting for. Each row names one of them, and it has to
    // appear word for word in both the message and the record.
    const char* const operand = "a figure, NOT or an opening parenthesis";
    const char* const op = "AND, OR, OVER, a closing parenthesis or the end marker ';'";
    struct Row {
        const char* what;
        const char* text;
        size_t position;
        const char* expected;
    };
    // Positions count from 0 and name the offending token. Ellipsoid(z,1,1,1,0) takes 20
    // characters, so after a blank the next token starts at 21. When the text simply ends, the
    // position is its length, as in the trailing OR at 23. The unfinished name in the last row is
    // passed over, which leaves 0.
    const std::vector<Row> rows = {
        {"starts with AND", "AND Ellipsoid(z,10,10,10,0);", 0, operand},
        {"NOT without operand", "NOT;", 3, operand},
        {"two figures without operator", "Ellipsoid(z,1,1,1,0) Brick(z,1,1,1,0);", 21, op},
        {"NOT after a figure", "Ellipsoid(z,1,1,1,0) NOT Brick(z,1,1,1,0);", 21, op},
        {"a parenthesis after a figure", "Ellipsoid(z,1,1,1,0) (Brick(z,1,1,1,0));", 21, op},
        {"OR without right operand", "Ellipsoid(z,1,1,1,0) OR;", 23, operand},
        {"trailing operator at the end of the text", "Ellipsoid(z,1,1,1,0) OR", 23, operand},
        {"operator before a closing parenthesis", "(Ellipsoid(z,1,1,1,0) AND);", 25, operand},
        {"empty parentheses", "();", 1, operand},
        {"nothing before the end marker", ";", 0, operand},
        {"no figure at all", "Ellipsoid", 0, operand},
    };
    for (const Row& row : rows) {
        Constructor c(row.text, minn, maxx);
        const Parsed r = ParseText(c);
        EXPECT_EQ(r.status, ConstructorIsInvalid) << row.what;
        EXPECT_EQ(r.postfix, "") << row.what;
        std::string mark(std::strlen(row.text), '-');
        // Marks the position and one character on either side, cut off at the ends of the text.
        // Position 21 marks 20 to 22, position 0 marks only 0 and 1, and position 23 in a text of
        // 23 characters marks only 22.
        for (size_t i = row.position > 0 ? row.position - 1 : 0; i <= row.position + 1 && i < mark.size(); ++i)
            mark[i] = '>';
        EXPECT_EQ(r.err, "Constructor::Parse. Invalid expression near or after position " +
                             std::to_string(row.position) + ": " + row.expected + " expected.\n" + row.text + "\n" +
                             mark + "\n\n")
            << row.what;
        EXPECT_EQ(c.GetError().status, ConstructorIsInvalid) << row.what;
        EXPECT_EQ(c.GetError().position, row.position) << row.what;
        EXPECT_EQ(c.GetError().expected, row.expected) << row.what;
        // Nothing is evaluated: no point, no message.
        testutil::CaptureStream err(2);
        Vect3<unsigned char> m(9, 9, 9);
        EXPECT_FALSE(c.IsPointInside(Vect3<short int>(0, 0, 0), m)) << row.what;
        EXPECT_EQ(err.Text(), "") << row.what;
    }
}

// The record says where, what was expected and why; an unmatched
// parenthesis is named by its own place.
TEST(ConstructorParse, TheRecordTellsTheOtherFailuresToo)
{
    // Offset 0 is a valid place for a parenthesis, so "no parenthesis" needs a value of its own.
    const size_t none = ConstructorError::NoParenthesis;
    struct Row {
        const char* text;
        ConstructorStatus status;
        size_t position;
        const char* detail;
        const char* unknown;
        size_t parenthesis;
    };
    // Position and parenthesis count from 0, but the column in the detail text counts from 1, so
    // offset 24 reads as column 25. In that row two parentheses stay open, at 0 and at 24, and the
    // later one is named. The unknown word is filled for an unknown figure name, but not for a
    // stray comma or an unknown statement.
    const std::vector<Row> rows = {
        {"Sphere(z,1,1,1,0);", ConstructorInvalidKeyword, 0, "Sphere is no figure name.", "Sphere", none},
        {",Ellipsoid(z,1,1,1,0);", ConstructorInvalidKeyword, 0, ", is no figure name.", "", none},
        {"Ellipsoid(z,1,1,1,0)^Cut(1,2);", ConstructorInvalidKeyword, 21, "Cut is no statement.", "", none},
        {"(Ellipsoid(z,1,1,1,0);", ConstructorUnbalancedParentesis, 21,
         "Unmatched '(' at column 1: it is never closed.", "", 0},
        {"((Brick(z,1,1,1,0)) AND (Ellipsoid(z,1,1,1,0)", ConstructorUnbalancedParentesis, 45,
         "Unmatched '(' at column 25: it is never closed.", "", 24},
        {"(Brick(z,1,1,1,0) AND", ConstructorIsInvalid, 21, "Unmatched '(' at column 1: it is never closed.", "", 0},
        {"Ellipsoid(z,1,1,1,0));", ConstructorInvalidKeyword, 20,
         "Unmatched ')' at column 21: no opening parenthesis comes before it.", "", 20},
        {"Brick(z,4,4,4,0) OR Ellipsoid(z,5, ,5,0);", ConstructorIsInvalid, 34, "Empty string in input to strtod.", "",
         none},
        {"Brick(z,1,1,1,0) Brick(z,1,1,1,0);", ConstructorIsInvalid, 17,
         "Two figures need a set operator (AND, OR, OVER) between them.", "", none},
        {"Brick(z,1,1,1,0) OR AND Brick(z,1,1,1,0);", ConstructorIsInvalid, 20, "AND needs a figure before it.", "",
         none},
        {"Brick(z,1,1,1,0) NOT Brick(z,1,1,1,0);", ConstructorIsInvalid, 17,
         "NOT needs a set operator (AND, OR, OVER) before it.", "", none},
        {"Brick(z,1,1,1,0) OR;", ConstructorIsInvalid, 19, "; needs a figure before it.", "", none},
        {"NOT", ConstructorIsInvalid, 3, "The string ends where a figure is wanted.", "", none},
        {"", ConstructorIsInvalid, 0, "The construction string is empty.", "", none},
        {"Brick(z,1,1,1,0) OR Elli", ConstructorIsInvalid, 20, "", "", none},
        {"Ellipsoid(z,1,1,1,0);", ConstructorNoError, 0, "", "", none},
    };
    for (const Row& row : rows) {
        Constructor c(row.text, minn, maxx);
        ParseText(c);
        const ConstructorError& e = c.GetError();
        EXPECT_EQ(e.status, row.status) << row.text;
        EXPECT_EQ(e.position, row.position) << row.text;
        // The expectation is filled on every failure and empty on success, even in the row ending
        // in Elli, where the detail stays empty.
        EXPECT_EQ(e.expected.empty(), row.status == ConstructorNoError) << row.text;
        EXPECT_EQ(e.detail, row.detail) << row.text;
        EXPECT_EQ(e.unknown, row.unknown) << row.text;
        EXPECT_EQ(e.parenthesis, row.parenthesis) << row.text;
    }
}

TEST(ConstructorEvaluation, WithoutEndMarkerTheExpressionIsStillTheUnion)
{
    const Evaluated e = EvaluateText("Ellipsoid(z,10,10,10,0) OR Brick(z,8,8,8,0)");
    EXPECT_TRUE(pointset::Same(e.points, EvaluateText("Ellipsoid(z,10,10,10,0) OR Brick(z,8,8,8,0);").points));
    EXPECT_TRUE(pointset::Same(e.points, pointset::Where(pointset::Box(-12, 12), [](int x, int y, int z) {
                                   return InBall(x, y, z, 10) || InCube(x, y, z, 4);
                               })));
}

// The angle index follows the last figure in postfix order, whereas the composition comes from the
// left operand. Swapping the operands of AND therefore keeps the points but changes the indices.
TEST(ConstructorEvaluation, TheLastFigureOfThePostfixSequenceGivesTheAngleIndex)
{
    // The names must be registered before a text that uses them is parsed. The result is kept in a
    // function-local static, so tests can repeat the call in any order and the registration runs
    // once.
    constructiontest::RegisterTestFigures();
    Evaluated e = EvaluateText("TestAggregate();");
    EXPECT_TRUE(pointset::Same(e.points, Points{{{0, 0, 0}}, {{1, 0, 0}}, {{2, 0, 0}}}));
    EXPECT_EQ(e.angleIndices, (std::set<int>{3, 4, 5}));
    e = EvaluateText("Ellipsoid(z,1,1,1,0) AND TestAggregate();");
    // The ball of radius 1 holds (0, 0, 0) and (1, 0, 0) but not (2, 0, 0), so index 5 drops out.
    EXPECT_TRUE(pointset::Same(e.points, Points{{{0, 0, 0}}, {{1, 0, 0}}}));
    EXPECT_EQ(e.angleIndices, (std::set<int>{3, 4}));
    e = EvaluateText("TestAggregate() AND Ellipsoid(z,1,1,1,0);");
    EXPECT_EQ(e.angleIndices, std::set<int>{-1});
}

// The numbers of all Clone statements form one running list, read as an amount followed by a shift
// in x, y and z. Statement borders do not matter, and an incomplete group at the end is not
// counted.
TEST(ConstructorStatements, CloneNumbersFormGroupsOfFour)
{
    Constructor c("Brick(z,4,4,4,0)^Clone(3,10,0,0,7)^Clone(\"2\",1.9,-1.9,0,1e6,-1e6,5,5);", minn, maxx);
    ASSERT_EQ(ParseText(c).status, ConstructorNoError);
    // 3 10 0 0 | 7 2 1.9 -1.9 | 0 1e6 -1e6 5 | 5: the fifth number of the first
    // statement starts the second group.
    ASSERT_EQ(c.GetClonings(), 3u);
    EXPECT_EQ(c.GetCloneAmount(0), 3u);
    EXPECT_EQ(c.GetCloneVector(0), Vect3<short int>(10, 0, 0));
    EXPECT_EQ(c.GetCloneAmount(1), 7u);
    // Fractions are cut toward zero: 1.9 becomes 1 and -1.9 becomes -1.
    EXPECT_EQ(c.GetCloneVector(1), Vect3<short int>(2, 1, -1));
    EXPECT_EQ(c.GetCloneAmount(2), 0u);
    // Shifts beyond the 16-bit range saturate (such a shift leaves any limits).
    EXPECT_EQ(c.GetCloneVector(2), Vect3<short int>(32767, -32768, 5));
    // Index 3 is past the three complete groups. The leftover 5 is not read as an amount; the
    // getters answer with zero and a zero shift.
    EXPECT_EQ(c.GetCloneAmount(3), 0u);
    EXPECT_EQ(c.GetCloneVector(3), Vect3<short int>(0, 0, 0));

    Constructor five("Brick(z,4,4,4,0)^Clone(3,10,0,0,7);", minn, maxx);
    ASSERT_EQ(ParseText(five).status, ConstructorNoError);
    // Five numbers make one full group and one left over, so the count is 5 / 4 = 1.
    EXPECT_EQ(five.GetClonings(), 1u);
}

// Refused amounts still occupy their group, so the count stays 4 and later groups keep their
// index. The amount reads as 0, while 2.9 is cut to 2 without a message.
TEST(ConstructorStatements, AnAmountThatIsNoCountIsIgnoredWithAMessage)
{
    Constructor c("Brick(z,4,4,4,0)^Clone(-1,1,0,0,1e10,1,0,0,nan,1,0,0,2.9,1,0,0);", minn, maxx);
    ASSERT_EQ(ParseText(c).status, ConstructorNoError);
    ASSERT_EQ(c.GetClonings(), 4u);
    // The messages come from GetCloneAmount and not from Parse, so the capture surrounds the
    // getter calls. They number the clonings from 1, so index 0 is reported as cloning 1.
    testutil::CaptureStream err(2);
    EXPECT_EQ(c.GetCloneAmount(0), 0u);
    EXPECT_EQ(c.GetCloneAmount(1), 0u);
    EXPECT_EQ(c.GetCloneAmount(2), 0u);
    EXPECT_EQ(c.GetCloneAmount(3), 2u);
    EXPECT_EQ(err.Text(), "Constructor::GetCloneAmount. Clone amount -1 is not a count; cloning 1 is ignored.\n"
                          "Constructor::GetCloneAmount. Clone amount 1e+10 is not a count; cloning 2 is ignored.\n"
                          "Constructor::GetCloneAmount. Clone amount nan is not a count; cloning 3 is ignored.\n");
}

// Periods that are not given stay 0, so Periodic(5) yields 5 and 0. A third number is dropped with
// a message, and the status remains ConstructorNoError.
TEST(ConstructorStatements, PeriodicGivesThePeriodsAlongYAndZ)
{
    struct Row {
        const char* text;
        Vect2<double> periods;
        const char* err;
    };
    const std::vector<Row> rows = {
        {"Brick(z,4,4,4,0);", Vect2<double>(0, 0), ""},
        {"Brick(z,4,4,4,0)^Periodic(20,0);", Vect2<double>(20, 0), ""},
        {"Brick(z,4,4,4,0)^Periodic( 2.5, 7);", Vect2<double>(2.5, 7), ""},
        {"Brick(z,4,4,4,0)^Periodic(5);", Vect2<double>(5, 0), ""},
        {"Brick(z,4,4,4,0)^Periodic(1,2,3);", Vect2<double>(1, 2),
         "Constructor::ProcessPeriodicStatement. Periodic takes two periods, 3 given; the rest is ignored.\n"},
    };
    for (const Row& row : rows) {
        Constructor c(row.text, minn, maxx);
        const Parsed r = ParseText(c);
        EXPECT_EQ(r.status, ConstructorNoError) << row.text;
        EXPECT_EQ(r.err, row.err) << row.text;
        EXPECT_EQ(c.GetPeriodicParams()[0], row.periods[0]) << row.text;
        EXPECT_EQ(c.GetPeriodicParams()[1], row.periods[1]) << row.text;
    }
}

// The readers are called directly with the text that follows the opening parenthesis. Each returns
// a pointer just past the closing one, or to the end of the text when it is missing, so that the
// caller can go on from there.
TEST(ConstructorStatements, StatementReadersReturnThePositionAfterTheClosingParenthesis)
{
    Constructor c(nullptr, minn, maxx);
    EXPECT_STREQ(c.ProcessCutStatement("1,2,3) AND x"), " AND x");
    EXPECT_STREQ(c.ProcessCutStatement("1,2,3"), "");
    EXPECT_STREQ(c.ProcessCloneStatement("1,2,3,4);"), ";");
    EXPECT_STREQ(c.ProcessPeriodicStatement("1,2)^"), "^");
    // The numbers are stored even without a Parse. Only the four of Clone count; pooled with those
    // of Cut and Periodic they would be nine and make two groups.
    EXPECT_EQ(c.GetClonings(), 1u);
}

// The result is the number of distinct indices used, and each index from 1 up to that number
// should occur. With 1 and 3 in use the count is 2 and index 2 is missing; with 1, 4 and 5 the
// count is 3, and 2 and 3 are missing. The count is returned in either case.
TEST(ConstructorResults, CollectMaterialsReportsUnusedIndices)
{
    struct Row {
        const char* text;
        size_t count;
        const char* err;
    };
    const std::vector<Row> rows = {
        {"Ellipsoid(z,5,5,5,0);", 1, ""},
        {"Ellipsoid(z,5,5,5,0)&Compose(1,2,3);", 3, ""},
        {"Ellipsoid(z,5,5,5,0) OR Brick(z,4,4,4,0)&Compose(3,3,3);", 2,
         "Constructor::CollectMaterials. Material size = 2l, but 2l is not found in it.\n"
         "Constructor::CollectMaterials. This error will cause crach afrterward.\n"},
        {"Ellipsoid(z,5,5,5,0)&Compose(1,4,5);", 3,
         "Constructor::CollectMaterials. Material size = 3l, but 2l is not found in it.\n"
         "Constructor::CollectMaterials. Material size = 3l, but 3l is not found in it.\n"
         "Constructor::CollectMaterials. These errors will cause crach afrterward.\n"},
    };
    for (const Row& row : rows) {
        Constructor c(row.text, minn, maxx);
        ASSERT_EQ(ParseText(c).status, ConstructorNoError) << row.text;
        testutil::CaptureStream err(2);
        EXPECT_EQ(c.CollectMaterials(), row.count) << row.text;
        EXPECT_EQ(err.Text(), row.err) << row.text;
    }
}

// Anisotropy is judged within one figure: compositions 1, 1, 1 and 2, 2, 2 side by side are still
// isotropic, while 1, 2, 1 is not. The last two rows hold the same figures in opposite order and
// differ only in which comes first.
TEST(ConstructorResults, TheFirstAggregateOrAnisotropicFigureDecidesTheAnisotropy)
{
    constructiontest::RegisterTestFigures();
    struct Row {
        const char* text;
        IsotropicFlag flag;
    };
    const std::vector<Row> rows = {
        {"Ellipsoid(z,5,5,5,0) OR Brick(z,4,4,4,0)&Compose(2,2,2);", TargetIsIsotropic},
        {"Ellipsoid(z,5,5,5,0) OR Brick(z,4,4,4,0)&Compose(1,2,1);", TargetIsAnisotropic},
        {"TestAggregate() OR Brick(z,4,4,4,0)&Compose(1,2,1);", TargetIsDisoriented},
        {"Brick(z,4,4,4,0)&Compose(1,2,1) OR TestAggregate();", TargetIsAnisotropic},
    };
    for (const Row& row : rows) {
        Constructor c(row.text, minn, maxx);
        ASSERT_EQ(ParseText(c).status, ConstructorNoError) << row.text;
        EXPECT_EQ(c.CalculateAnisotropy(), row.flag) << row.text;
    }
}

TEST(ConstructorResults, TheLastLoadableFigureGivesTheLatticeVectors)
{
    constructiontest::RegisterTestFigures();
    CoreTarget core;
    Constructor none("Ellipsoid(z,5,5,5,0);", minn, maxx);
    ASSERT_EQ(ParseText(none).status, ConstructorNoError);
    none.AnalyzeLoadability(core);
    // With no loadable figure the core target keeps the vector it was constructed with.
    EXPECT_EQ(core.a1, Vect3<double>(1, 0, 0));

    Constructor c("TestFiled(first) OR TestFiled(second);", minn, maxx);
    ASSERT_EQ(ParseText(c).status, ConstructorNoError);
    testutil::CaptureStream err(2);
    c.AnalyzeLoadability(core);
    // Two loadable figures are reported but not refused. The values below are those of
    // TestFiled(second), which loads 2 where the first loads 1.
    EXPECT_EQ(err.Text(), "Constructor::AnalyzeLoadability. Multiply (2) loadable targets.\n");
    EXPECT_EQ(core.a1, Vect3<double>(0, 0, 2));
    EXPECT_EQ(core.a2, Vect3<double>(0, 2, 0));
    EXPECT_EQ(core.dx, Vect3<double>(2, 2, 2));
    EXPECT_EQ(core.x0, Vect3<double>(-2, -2, -2));
    // An expression without an aggregate figure gives an empty result here.
    EXPECT_TRUE(none.ProceedAggregate().empty());
}

} // namespace
