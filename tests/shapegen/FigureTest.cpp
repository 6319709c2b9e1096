// The figure base: parameter reading, the figure's text, the cut test, the
// registry, the operators' argument readers and the point-location helpers.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/Figures/Figure.h"
#include "shapegen/Token.h"
#include "tests/util/TestUtil.h"

namespace {

// Drives the figure base class through a small recording subclass and compares returned positions,
// stored parameters and the whole text written on descriptor 2. The message constants therefore
// carry their full wording and line ends. The parameter tests are tables of cases, with a fresh
// figure and a fresh capture for each row, so parser state and messages do not run from one row
// into the next. The registry is shared by the whole process, so the test that empties it works in
// a child process. The remaining tests call static readers and free geometry functions directly.
const char* const emptyMessage = "Figure::ProcessParam. Empty string in input to strtod.\n";
const char* const alphaMessage = "Figure::ProcessParam. Wrong alphanumeric parameter.\n";
const char* const inclinatorMessage =
    "Figure::ProcessParam. Inclinator found in non-inclinable target. Ignored.\nPlease, remove inclinator.\n";
const char* const noBraceMessage = "Figure::ProcessParam. Inclinator has no closing brace.\n";
const char* const noParenthesisMessage = "Figure::ProcessParam. Parameter list has no closing parenthesis.\n";
const char* const syntaxMessage = "Figure::FromString. Syntax error. Cannot continue parsing.\n";

// A figure that records its alphanumeric parameters.
class Probe : public Figure {
public:
    Probe(size_t count = 0, bool inclinable = false, bool acceptAlpha = true) : needed(count), accept(acceptAlpha)
    {
        isInclinable = inclinable;
        // The name is part of what is tested: the message about too few parameters quotes it as
        // "Figure Probe needs 3 numeric parameters".
        SetName("Probe");
    }
    bool IsPointInside(const Vect3<double>&) const override { return false; }
    // The token is stored before the answer is given, so a refused token is recorded too. The row
    // with "1,abc)" relies on this: it expects a null result and still finds "abc" in alpha.
    bool ProcessAlphaParam(const char* token) override
    {
        alpha.push_back(token);
        return accept;
    }
    size_t NeededParams() const override { return needed; }

    std::vector<std::string> alpha;

private:
    size_t needed;
    bool accept;
};

struct ParamCase {
    const char* what;
    const char* text;
    size_t needed;
    bool inclinable;
    bool acceptAlpha;
    long result; // offset of the result within text, -1 for null
    std::vector<double> params;
    std::vector<std::string> alpha;
    std::string messages;
    // On success this is the start of the last parameter read: 6 for the 30 in "10,20,30)", and 0
    // when nothing was read. On failure it is where reading gave up: 2 for the blank token in "5,
    // ,6)", but 3, the parenthesis itself, when "1,2)" has too few numbers.
    size_t curPos;
};

TEST(FigureParam, TokenRules)
{
    // Blanks before a token and quotes around it are dropped, but a blank behind it stays and
    // turns "20 " into text. The list "5,{1,2})" appears with both values of inclinable: without
    // it the braces are skipped with a message, with it the call stops silently at offset 2.
    // "10,20" leaves no parameters at all, so the missing parenthesis is noticed before any number
    // is stored.
    const std::vector<ParamCase> cases = {
        {"three numbers; the result is the closing parenthesis",
         "10,20,30)",
         0,
         false,
         true,
         8,
         {10, 20, 30},
         {},
         "",
         6},
        {"a blank before the comma makes the token alphanumeric",
         "10, 20 ,30)",
         0,
         false,
         true,
         10,
         {10, 30},
         {"20 "},
         "",
         8},
        {"a quoted value reads as the number inside", "\"7\",8)", 0, false, true, 5, {7, 8}, {}, "", 4},
        {"leading blanks and quotes", "1, \"7\")", 0, false, true, 6, {1, 7}, {}, "", 4},
        {"a blank after the quotes still makes it alphanumeric", "\"7\" ,1)", 0, false, true, 6, {1}, {"7 "}, "", 5},
        {"adjacent separators give no empty token", "1,,2)", 0, false, true, 4, {1, 2}, {}, "", 3},
        {"exponents and signs", "1e2,-3.5)", 0, false, true, 8, {100, -3.5}, {}, "", 4},
        {"no parameters", ")", 0, false, true, 0, {}, {}, "", 0},
        {"only the first closing parenthesis ends the list", "1,2),3)", 0, false, true, 3, {1, 2}, {}, "", 2},
        {"a token of blanks", "5, ,6)", 0, false, true, -1, {5}, {}, emptyMessage, 2},
        {"a refused alphanumeric parameter", "1,abc)", 0, false, false, -1, {1}, {"abc"}, alphaMessage, 2},
        {"an inclinator on a figure that takes none is skipped",
         "5,{1,2})",
         0,
         false,
         true,
         7,
         {5},
         {},
         inclinatorMessage,
         0},
        {"parameters after a skipped inclinator are read",
         "5,{1,2},6)",
         0,
         false,
         true,
         7,
         {5, 6},
         {},
         inclinatorMessage,
         8},
        {"an inclinable figure stops at the brace", "5,{1,2})", 0, true, true, 2, {5}, {}, "", 0},
        {"an inclinator without its closing brace",
         "5,{1,2)",
         0,
         false,
         true,
         -1,
         {5},
         {},
         std::string(inclinatorMessage) + noBraceMessage,
         2},
        {"no closing parenthesis", "10,20", 0, false, true, -1, {}, {}, noParenthesisMessage, 0},
        {"fewer numeric parameters than needed",
         "1,2)",
         3,
         false,
         true,
         -1,
         {1, 2},
         {},
         "Figure::ProcessParam. Figure Probe needs 3 numeric parameters, 2 given.\n",
         3},
        {"alphanumeric parameters do not count",
         "1,name,2)",
         3,
         false,
         true,
         -1,
         {1, 2},
         {"name"},
         "Figure::ProcessParam. Figure Probe needs 3 numeric parameters, 2 given.\n",
         8},
        {"exactly as many as needed", "1,2,3)", 3, false, true, 5, {1, 2, 3}, {}, "", 4},
    };
    for (const ParamCase& c : cases) {
        Probe f(c.needed, c.inclinable, c.acceptAlpha);
        testutil::CaptureStream err(2);
        const char* r = f.ProcessParam(c.text);
        const std::string messages = err.Text();
        // The subtraction is valid only because a non-null result points into c.text itself, so a
        // parser that returned a pointer into a copy would break this test.
        const long offset = r ? static_cast<long>(r - c.text) : -1;
        EXPECT_EQ(offset, c.result) << c.what;
        EXPECT_EQ(f.GetParam(), c.params) << c.what;
        EXPECT_EQ(f.alpha, c.alpha) << c.what;
        EXPECT_EQ(messages, c.messages) << c.what;
        EXPECT_EQ(f.GetParserCurPos(), c.curPos) << c.what;
    }
}

// Quotes alone do not make a value text: the number goes to the numeric list and ProcessAlphaParam
// is not called, which the empty alpha shows.
TEST(FigureParam, QuotedNumberIsNumeric)
{
    Probe f;
    testutil::CaptureStream err(2);
    ASSERT_NE(f.ProcessParam("\"12.5\")"), nullptr);
    EXPECT_EQ(f.GetParam(), std::vector<double>{12.5});
    EXPECT_TRUE(f.alpha.empty());
    EXPECT_EQ(err.Text(), "");
}

// FromString goes further than ProcessParam, over the parenthesis and the blanks behind it. In
// "1,2)   AND x" the parenthesis is at 3 and the blanks at 4 to 6, so the result is 7, the A. A
// semicolon is left for the caller. On failure the syntax message follows the more exact one, and
// the expected texts fix that order.
TEST(FigureText, FromStringEndsAfterTheListAndBlanks)
{
    struct Row {
        const char* text;
        long end; // -1 for null
        std::string messages;
    };
    const std::vector<Row> rows = {
        {"1,2)", 4, ""},
        {"1,2)   AND x", 7, ""},
        {"1,2);", 4, ""},
        {"1, ,2)", -1, std::string(emptyMessage) + syntaxMessage},
        {"1,2", -1, std::string(noParenthesisMessage) + syntaxMessage},
    };
    for (const Row& row : rows) {
        Probe f;
        testutil::CaptureStream err(2);
        const char* r = f.FromString(row.text);
        EXPECT_EQ(r ? static_cast<long>(r - row.text) : -1, row.end) << row.text;
        EXPECT_EQ(err.Text(), row.messages) << row.text;
    }
}

TEST(FigureText, DefaultsAfterConstruction)
{
    Probe f;
    f.Init();
    EXPECT_EQ(f.GetMaterial(), Vect3<unsigned char>(1, 1, 1));
    EXPECT_EQ(f.GetCutSign(), SignDoesntMatter);
    EXPECT_TRUE(f.IsIsotropic());
    EXPECT_FALSE(f.IsMovable() || f.IsInclinable() || f.IsLoadable() || f.IsAggregate());
    EXPECT_TRUE(f.GetParam().empty());
    // With the sign set to SignDoesntMatter the cut test must let through points on different
    // sides of the origin, and the origin itself.
    for (const Vect3<double>& p : {Vect3<double>(0, 0, 0), Vect3<double>(1e6, -3, 2), Vect3<double>(-1, -1, -1)})
        EXPECT_FALSE(f.ToBeCut(p));
    // Reading a parameter by index is range checked: on an empty list even index 0 throws instead
    // of giving some value.
    EXPECT_THROW(f.GetParam(0), std::out_of_range);
}

TEST(FigureRegistry, SecondRegistrationKeepsTheFirst)
{
    // A static member function of a local struct gives an ordinary function pointer, which is what
    // RegisterFigure takes. It makes a Probe, so a replaced maker would show in the dynamic_cast
    // below.
    struct Other {
        static Figure* Make() { return new Probe(); }
    };
    testutil::CaptureStream err(2);
    EXPECT_FALSE(Figure::RegisterFigure("Ellipsoid", &Other::Make));
    EXPECT_EQ(err.Text(), "Figure::RegisterFigure. Cannot register figure Ellipsoid.\n");
    Figure* f = Figure::Create("Ellipsoid");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dynamic_cast<Probe*>(f), nullptr);
    EXPECT_EQ(f->GetName(), "Ellipsoid");
    // Create hands the figure over to its caller, who has to delete it.
    delete f;
}

// The lookup is exact and answers an unknown name with null, not with an exception. A null name
// has to count as unknown too; building a std::string from it would be undefined behaviour.
TEST(FigureRegistry, UnknownAndCaseSensitiveNames)
{
    EXPECT_EQ(Figure::Create("Sphere"), nullptr);
    EXPECT_EQ(Figure::Create("ellipsoid"), nullptr);
    EXPECT_EQ(Figure::Create(""), nullptr);
    EXPECT_EQ(Figure::Create(nullptr), nullptr);
}

TEST(FigureRegistry, NamesAreOrdered)
{
    // The six names are a sample and not the full list, so registering further figures does not
    // disturb this test as long as the order holds.
    const std::vector<std::string> names = Figure::RegisteredNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* name : {"Box", "Brick", "Cap", "Ellipsoid", "OpenBox", "Paraboloid"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

// Every registered figure declares whether its list is open-ended: those
// that read point lists, formulas or files; a figure added without thought
// to it lands among the fixed ones and shows here.
TEST(FigureRegistry, EveryFigureDeclaresItsParameterList)
{
    // The set is checked both ways: the first loop finds a figure whose declaration disagrees with
    // it, the second finds a name listed here that is not registered. A new figure with an
    // open-ended list needs an entry here.
    const std::set<std::string> open = {"Aggregate",  "Arc",          "Bezier",         "Circle",    "Envelope",
                                        "Formula",    "FromFile",     "Graphics",       "Implicit",  "Line",
                                        "Polyhedron", "PolygonPrism", "PolygonPyramid", "Revolution"};
    const std::vector<std::string> names = Figure::RegisteredNames();
    for (const std::string& name : names) {
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        if (name.rfind("Test", 0) == 0) continue; // the suites' own figures
        EXPECT_EQ(Figure::HasOpenParameterList(name), open.count(name) == 1) << name;
    }
    for (const std::string& name : open) EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_FALSE(Figure::HasOpenParameterList("Sphere"));
    EXPECT_FALSE(Figure::HasOpenParameterList("line"));
}

// Only the exit code comes back from the child, so the outcome of the steps is gathered in ok and
// turned into 0 or 1. The figure is deleted before the second Kill. The cast in the lambda makes
// its return type Figure*, which the conversion to a maker pointer needs.
TEST(FigureRegistryDeathTest, KillEmptiesAndANewRegistrationStartsAgain)
{
    // In a child process: the registry of this one stays whole.
    EXPECT_EXIT(
        {
            Figure::Kill();
            bool ok = Figure::Create("Ellipsoid") == nullptr && Figure::RegisteredNames().empty();
            ok = ok && Figure::RegisterFigure("Probe", [] { return static_cast<Figure*>(new Probe()); });
            Figure* f = Figure::Create("Probe");
            ok = ok && f != nullptr && f->GetName() == "Probe" && Figure::RegisteredNames().size() == 1;
            delete f;
            Figure::Kill();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(FigureArguments, Readers)
{
    // The readers return the offset of the closing parenthesis, 5 for "1,2,3)", and put the values
    // into their reference arguments. What follows the parenthesis belongs to the next operator.
    Vect3<double> v, w;
    EXPECT_EQ(Figure::Process3dVector("1,2,3) & ShiftB(4,5,6)", v), 5u);
    EXPECT_EQ(v, Vect3<double>(1, 2, 3));
    // Missing arguments read as 0; nothing is taken from past the parenthesis.
    EXPECT_EQ(Figure::Process3dVector(" 7, -2) & ShiftB(4,5,6)", v), 6u);
    EXPECT_EQ(v, Vect3<double>(7, -2, 0));
    EXPECT_EQ(Figure::Process3dVector("1,2,3", v), Figure::NoClosingParenthesis);

    // The first three numbers go to the first vector and the next three to the second. The blank
    // after the third comma counts in the offset, which makes it 12.
    EXPECT_EQ(Figure::Process6dVector("0,0,2, 0,0,5)", v, w), 12u);
    EXPECT_EQ(v, Vect3<double>(0, 0, 2));
    EXPECT_EQ(w, Vect3<double>(0, 0, 5));
    EXPECT_EQ(Figure::Process6dVector("0,0,2,0,0", v, w), Figure::NoClosingParenthesis);

    Axis a = AxisX;
    double angle = 0;
    EXPECT_EQ(Figure::ProcessRotate("z, 90)", a, angle), 5u);
    EXPECT_EQ(a, AxisZ);
    EXPECT_EQ(angle, 90.0);
    EXPECT_EQ(Figure::ProcessRotate("y,-45.5)", a, angle), 7u);
    EXPECT_EQ(a, AxisY);
    EXPECT_EQ(angle, -45.5);
    // An unknown axis letter does not show in the return value, which is still the offset 4.
    // Callers have to look for AxisEnd.
    EXPECT_EQ(Figure::ProcessRotate("q,30)", a, angle), 4u);
    EXPECT_EQ(a, AxisEnd);
    // An empty list resets both outputs, so an axis or angle left from an earlier call cannot pass
    // for an argument.
    EXPECT_EQ(Figure::ProcessRotate(")", a, angle), 0u);
    EXPECT_EQ(a, AxisEnd);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(Figure::ProcessRotate("x,30", a, angle), Figure::NoClosingParenthesis);
}

TEST(PointLocation, Polygon)
{
    // The last argument of pnpoly scales the outline and not the point: with 2 the unit square
    // reaches from 0 to 2, so (1.5, 1.5) is inside and (2.5, 1) outside.
    const std::vector<Vect2<double>> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(pnpoly(square, Vect2<double>(1.5, 1.5), 2));
    EXPECT_FALSE(pnpoly(square, Vect2<double>(2.5, 1), 2));
    // Right and upper edges inside, left and lower outside.
    EXPECT_TRUE(pnpoly(square, Vect2<double>(2, 1), 2));
    EXPECT_TRUE(pnpoly(square, Vect2<double>(1, 2), 2));
    EXPECT_FALSE(pnpoly(square, Vect2<double>(0, 1), 2));
    EXPECT_FALSE(pnpoly(square, Vect2<double>(1, 0), 2));
    // A concave outline: the notch of an L is outside.
    const std::vector<Vect2<double>> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    EXPECT_TRUE(pnpoly(ell, Vect2<double>(0.5, 1.5), 1));
    EXPECT_FALSE(pnpoly(ell, Vect2<double>(1.5, 1.5), 1));
    EXPECT_FALSE(pnpoly({}, Vect2<double>(0, 0), 1));
}

TEST(PointLocation, Polyhedron)
{
    // The cube [-1, 1]^3: one face per axis and sense, through a vertex.
    const std::vector<Vect3<double>> vert = {{1, 1, 1}, {-1, -1, -1}};
    // Entry i of norm and entry i of face describe the same face: the three positive normals go
    // with vertex 0, the negative ones with vertex 1. The point (1.01, 0, 0) lies 0.01 beyond the
    // first face and is outside, while (1, 0.5, -1) lies on two faces and counts as inside.
    const std::vector<Vect3<double>> norm = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    const std::vector<Vect3<int>> face = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    EXPECT_TRUE(pnhedr(vert, norm, face, Vect3<double>(0, 0, 0)));
    EXPECT_TRUE(pnhedr(vert, norm, face, Vect3<double>(1, 0.5, -1)));
    EXPECT_TRUE(pnhedr(vert, norm, face, Vect3<double>(1, 1, 1))); // a face's first vertex
    EXPECT_FALSE(pnhedr(vert, norm, face, Vect3<double>(1.01, 0, 0)));
    EXPECT_FALSE(pnhedr(vert, norm, face, Vect3<double>(0, 0, -2)));
    // A face whose index names no vertex is not read.
    const std::vector<Vect3<int>> bad = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {7, 7, 7}};
    // Without its last face the cube is open towards negative z, so the point that was outside
    // just above is now inside.
    EXPECT_TRUE(pnhedr(vert, norm, bad, Vect3<double>(0, 0, -2)));
}

TEST(PointLocation, Ellipse)
{
    // The arguments are the point, the two half axes and a scale. At (3, 0) the sum of squares is
    // exactly 1, which is inside; 0.1 in y adds 0.01 and is outside. Scale 2 moves the end of the
    // long axis to 6. At scale 0 not even the centre is inside.
    EXPECT_TRUE(pnellipse(3, 0, 3, 1, 1));
    EXPECT_FALSE(pnellipse(3, 0.1, 3, 1, 1));
    EXPECT_TRUE(pnellipse(6, 0, 3, 1, 2));
    EXPECT_FALSE(pnellipse(0, 0, 3, 1, 0));
    EXPECT_FALSE(pnellipse(1, 0, 3, 1, 0));
}

TEST(TokenText, NameAndLineEnd)
{
    Token t("Ellipsoid");
    std::ostringstream os;
    os << t;
    EXPECT_EQ(os.str(), "Ellipsoid\n");
    // A null name is stored as an empty one, so GetName still returns a usable string afterwards.
    t.SetName(nullptr);
    EXPECT_EQ(t.GetName(), "");
}

} // namespace
