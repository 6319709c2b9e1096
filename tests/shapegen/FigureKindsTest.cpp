// The figure kinds: orientation, placement operators and transforms,
// inclination, absolute and file-based figures, formulas, parameter files.
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/ConstructTarget.h"

#include "shapegen/Figures/FigureAbsolute.h"
#include "shapegen/Figures/FigureFiled.h"
#include "shapegen/Figures/FigureFormulable.h"
#include "shapegen/Figures/FigureOriented.h"
#include "shapegen/Figures/FigureOrientedInclinable.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

// Tests compare the whole captured stream with these texts by equality, so wording, order and line
// ends all count. A refused alphabetic parameter gives a specific message first, then
// alphaMessage, then syntaxMessage.
const char* const syntaxMessage = "Figure::FromString. Syntax error. Cannot continue parsing.\n";
const char* const alphaMessage = "Figure::ProcessParam. Wrong alphanumeric parameter.\n";
const char* const absoluteMessage = "FigureAbsolute::ProcessOperator. Syntax error. ShiftA, ShiftB, Rotate, Cut and "
                                    "Compose cannot be applied to Absolute targets.\n";

// Passed as both the lower and the upper limit where a test looks only at what reading the text
// leaves behind: transforms, parameters, material or the sign of a cut.
const Vect3<double> noLimits;

// An ellipsoid read from its text; the transforms are those of every
// oriented figure.
std::unique_ptr<FigureOriented> Oriented(const std::string& args)
{
    // args must bring its own closing parenthesis, because operators may follow it, as in
    // "z,1,1,1,0) & ShiftA(1,0,0)".
    std::unique_ptr<Figure> f = pointset::Make("Ellipsoid(" + args, noLimits, noLimits);
    // Ownership moves from the Figure pointer to the oriented one. A null from Make stays null, so
    // callers assert the result before they use it.
    return std::unique_ptr<FigureOriented>(f ? dynamic_cast<FigureOriented*>(f.release()) : nullptr);
}

// A figure with a height (parameter 0) and an inclinator; no points.
class Slanted : public FigureOrientedInclinable {
public:
    Slanted() { SetName("Slanted"); }
    bool IsPointInside(const Vect3<double>&) const override { return false; }
    // The height sets how steep the slant is: "z,10,{3,4})" displaces the top by (3, 4) over 10
    // units, hence the tangent 5 / 10 = 0.5 that ReadsTheInclinator expects.
    double GetHeight() const override { return param[0]; }
    void Vertices() override { ++verticesCalls; }
    // With one number required, "z,{3,4})" is refused: the inclinator does not count as the
    // height.
    size_t NeededParams() const override { return 1; }
    int verticesCalls = 0;
};

// Balls of parameters (x, y, z, radius), painted when the figure is built.
class Balls : public FigureAbsolute {
public:
    Balls() { SetName("Balls"); }
    void BuildMe(const Vect3<double>&, const Vect3<double>&) override
    {
        // Only whole groups of four are painted. Writing the bound as i + 3 < size, not i < size -
        // 3, keeps the unsigned arithmetic from wrapping round when fewer than three parameters
        // are present.
        for (size_t i = 0; i + 3 < param.size(); i += 4)
            Circulate(Vect3<double>(param[i], param[i + 1], param[i + 2]), param[i + 3]);
    }
};

// Load notes the name it is called with and opens nothing, so a test sees both the name as the
// parser trimmed it and the number of calls. Its false result does not make Read fail:
// FiledFigureTakesTheFileName still expects a figure.
class Filed : public FigureFiled {
public:
    Filed() { SetName("Filed"); }
    void BuildMe(const Vect3<double>&, const Vect3<double>&) override {}
    bool Load() override
    {
        loaded.push_back(fileName);
        return false;
    }
    std::vector<std::string> loaded;
};

// Processor lends out the parser that reading the text has filled, so a test can evaluate the
// parsed formula and not merely compare its characters.
class Formulated : public FigureFormulable {
public:
    Formulated() { SetName("Formulated"); }
    bool IsPointInside(const Vect3<double>&) const override { return false; }
    FormulaProcessor& Processor() { return prc; }
};

// Reads text into a figure made by hand (as Create does: Init first).
template <class F>
std::unique_ptr<F> Read(const char* text, std::string* messages = nullptr, const char** end = nullptr)
{
    std::unique_ptr<F> f(new F());
    f->Init();
    // Capturing starts after Init and the text is copied out before PostInit, so messages holds
    // what FromString wrote and nothing of the later building. It is filled before the null return
    // too, which lets the error tests read it when no figure comes back.
    testutil::CaptureStream err(2);
    const char* r = f->FromString(text);
    if (messages) *messages = err.Text();
    if (end) *end = r;
    if (r == nullptr) return nullptr;
    // Reached only by text that was parsed. The ball tests depend on these limits:
    // RowPaintingHoldsThePointsOfThePointRule compares within -11 ... 11 because of them.
    f->PostInit(Vect3<double>(-10, -10, -10), Vect3<double>(10, 10, 10));
    return f;
}

::testing::AssertionResult Near(const Vect3<double>& a, const Vect3<double>& b)
{
    // The tolerance absorbs the rounding of sines and cosines, since a turn by 90 degrees does not
    // give an exact 0. A coordinate that is not a number makes the comparison false and so counts
    // as a failure.
    if ((a - b).Mod() < 1e-9) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2] << ") instead of (" << b[0]
                                         << ", " << b[1] << ", " << b[2] << ")";
}

// lattice and own are one and the same point seen in two frames, so a row serves for both
// directions of the transform.
struct TransformCase {
    const char* what;
    const char* text; // after "Ellipsoid("
    Vect3<double> lattice;
    Vect3<double> own;
};

TEST(FigureTransform, LatticeToOwnFrame)
{
    // The rows fix the order of steps from lattice to own frame: subtract ShiftB, cycle the axes
    // by the orientation, rotate, subtract ShiftA. With "y" and Rotate(x,90), (0,-1,0) cycles to
    // (0,0,-1) and then turns about x to (0,1,0); rotating before cycling would give (-1,0,0)
    // instead.
    const std::vector<TransformCase> cases = {
        {"no operators: identity", "z,1,1,1,0)", {1, 2, 3}, {1, 2, 3}},
        {"minus z reflects through the origin", "-z,1,1,1,0)", {1, 2, 3}, {-1, -2, -3}},
        {"a later symbol overrides, the minus stays", "-xz,1,1,1,0)", {1, 2, 3}, {-1, -2, -3}},
        {"orientation x: own (0,0,5) is lattice (5,0,0)", "x,1,1,1,0)", {5, 0, 0}, {0, 0, 5}},
        {"orientation x: own (x,y,z) = lattice (y,z,x)", "x,1,1,1,0)", {1, 2, 3}, {2, 3, 1}},
        {"orientation y: own (0,0,5) is lattice (0,5,0)", "y,1,1,1,0)", {0, 5, 0}, {0, 0, 5}},
        {"orientation y: own (x,y,z) = lattice (z,x,y)", "y,1,1,1,0)", {1, 2, 3}, {3, 1, 2}},
        {"a symbol that names no axis applies no cycle", "q,1,1,1,0)", {1, 2, 3}, {1, 2, 3}},
        {"two ShiftA add up", "z,1,1,1,0) & ShiftA(1,0,0) & ShiftA(2,0,0)", {0, 0, 0}, {-3, 0, 0}},
        {"ShiftB is in the lattice frame, ShiftA in the own frame",
         "x,1,1,1,0) & ShiftB(1,2,3)&ShiftA(0,0,1)",
         {1, 2, 3},
         {0, 0, -1}},
        {"Rotate z 90 then ShiftB: (10,0,0) is the own origin",
         "z,1,1,1,0) & Rotate(z,90) & ShiftB(10,0,0)",
         {10, 0, 0},
         {0, 0, 0}},
        {"Rotate z 90: lattice x is own y", "z,1,1,1,0) & Rotate(z,90) & ShiftB(10,0,0)", {11, 0, 0}, {0, 1, 0}},
        {"the rotation acts before the orientation: about own x", "y,1,1,1,0) & Rotate(x,90)", {0, -1, 0}, {0, 1, 0}},
        {"rotations compose in the order written", "z,1,1,1,0) & Rotate(z,90) & Rotate(x,90)", {0, 0, 1}, {0, -1, 0}},
        {"the other order gives another frame", "z,1,1,1,0) & Rotate(x,90) & Rotate(z,90)", {0, 0, 1}, {1, 0, 0}},
    };
    for (const TransformCase& c : cases) {
        auto f = Oriented(c.text);
        ASSERT_TRUE(f) << c.what;
        // Both directions are held against written numbers, not against each other, so a mistake
        // shared by the two transforms cannot cancel out.
        EXPECT_TRUE(Near(f->TransformBackward(c.lattice), c.own)) << c.what;
        EXPECT_TRUE(Near(f->TransformForward(c.own), c.lattice)) << c.what;
    }
}

// Own-frame coordinates are truncated into 32 bits: saturated at 16, the
// far tip of a long ellipsoid shifted back onto the lattice took the whole
// cross-section (13 029 points) where its one-point-thick tip is right.
TEST(FigureTransform, OwnFrameCoordinatesBeyondSixteenBitsKeepTheirValue)
{
    ConstructTarget t(nullptr, Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64));
    testutil::CaptureStream err(2);
    ASSERT_TRUE(t.FromString(std::string("Ellipsoid(z,40000,10,10,0)&ShiftA(-40000,0,0);")));
    ASSERT_TRUE(t.Build());
    err.Text();
    // Lattice x = -64 ... 0 is own x = 39936 ... 40000, which makes 65 layers. Even at 39936 the
    // half-width is 10 * sqrt(1 - 0.9984^2), about 0.57, so just the axis point of a layer is
    // inside. Held at 32767, the half-width would be about 5.7, or 101 points in each of the 129
    // layers.
    ASSERT_EQ(t.Dipoles().size(), 65u);
    for (const DipoleIndexed& d : t.Dipoles()) {
        const Vect3<short int>& p = d.GetPoint();
        EXPECT_TRUE(p[0] >= -64 && p[0] <= 0) << p[0];
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 0);
    }
}

TEST(FigureTransform, ShiftsAndRotationsAreKept)
{
    // The uneven blanks are part of the test: they may stand around the ampersand and after a
    // comma. The two ShiftA add up to (3, 0, 0) although blanks differ between them.
    auto f = Oriented("z,1,1,1,0) & ShiftA(1,0,0) &ShiftA(2, 0,0)&  ShiftB(0,0,4)");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetShiftA(), Vect3<double>(3, 0, 0));
    EXPECT_EQ(f->GetShiftB(), Vect3<double>(0, 0, 4));
    auto r = Oriented("z,1,1,1,0) & Rotate(x,30) & Rotate(y,-75)");
    ASSERT_TRUE(r);
    // Turns about x and y do not commute, so the product is the unit matrix only if the inverse
    // takes on its factors in the opposite order to the rotation. Two rotations are the least that
    // can show this.
    const Matc3<double> product = r->GetRot() * r->GetRotInv();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(product.data[i][j], i == j ? 1.0 : 0.0, 1e-12);
}

TEST(FigureTransform, ForwardUndoesBackwardForEveryKind)
{
    const std::vector<const char*> texts = {
        "z,1,1,1,0)",
        "-y,1,1,1,0) & Rotate(x,30) & ShiftA(1,2,3) & Rotate(z,-50) & ShiftB(-4,5,6)",
        "x,1,1,1,0) & ShiftB(2,0,0) & Rotate(y,120)",
    };
    // The origin exposes the shifts alone, while the other two points have unequal coordinates of
    // mixed sign, so a swapped axis or a lost minus changes the result.
    const Vect3<double> points[] = {{0, 0, 0}, {1, -2, 3}, {-7, 4, 9}};
    for (const char* text : texts) {
        auto f = Oriented(text);
        ASSERT_TRUE(f) << text;
        for (const Vect3<double>& g : points)
            EXPECT_TRUE(Near(f->TransformForward(f->TransformBackward(g)), g)) << text;
    }
    // Inclined figures need a round trip of their own. The amount of shear is taken from the
    // lattice point, which TransformForward is not given, so it has to recover that amount from
    // the own-frame point, also under a minus, a shift, a rotation or a symbol that names no axis.
    for (const char* text : {"z,10,{3,4}) & Rotate(x,20) & ShiftB(1,2,3)", "-x,8,{-2,1}) & ShiftA(1,0,0)",
                             "y,5,{1,1}) & Rotate(z,45)", "q,4,{2,0})", "-z,6,{1,2}) & ShiftB(1,2,3)"}) {
        auto f = Read<Slanted>(text);
        ASSERT_TRUE(f) << text;
        for (const Vect3<double>& g : points)
            EXPECT_TRUE(Near(f->TransformForward(f->TransformBackward(g)), g)) << text;
    }
}

TEST(FigureOperators, ComposeAndIsotropy)
{
    struct Row {
        const char* ops;
        Vect3<unsigned char> material;
        bool isotropic;
    };
    // Composition numbers lose their fraction and are then taken modulo 256: 2.9 gives 2, -1 gives
    // 255, 257 gives 1. Isotropy is not worked out afresh from the final material: once (1,2,1)
    // has cleared it, a later (3,3,3) leaves it cleared.
    const std::vector<Row> rows = {
        {"", {1, 1, 1}, true},
        {"& Compose(2,2,2)", {2, 2, 2}, true},
        {"& Compose(1,2,1)", {1, 2, 1}, false},
        {"& Compose(1,2,1) & Compose(3,3,3)", {3, 3, 3}, false},
        {"& Compose(2.9,2,-1)", {2, 2, 255}, false},
        {"& Compose(257,257,257)", {1, 1, 1}, true},
    };
    for (const Row& row : rows) {
        auto f = Oriented(std::string("z,1,1,1,0) ") + row.ops);
        ASSERT_TRUE(f) << row.ops;
        EXPECT_EQ(f->GetMaterial(), row.material) << row.ops;
        EXPECT_EQ(f->IsIsotropic(), row.isotropic) << row.ops;
    }
}

TEST(FigureOperators, CutKeepsTheSideOfTheOwnOrigin)
{
    struct Row {
        const char* what;
        const char* text;
        // The first number is the plane's distance from the own origin along the unit normal. For
        // normal (0,0,2) and point (0,0,5) the product is 10, and dividing by the length 2 gives
        // 5. In these rows the second number is the first less 100.
        std::string line; // what the cut writes
        // A first number of zero or more goes with SignNegative, a negative one with SignPositive.
        // The plane's own layer is kept in the former case and removed in the latter, as the first
        // two rows show.
        CuttingSign sign;
        // Given in lattice layers, not in the own frame. With ShiftB(0,0,-3) the cut at own z = 5
        // falls on lattice z = 2, so zHi is 2.
        int zLo, zHi; // the kept layers of the 21-point cube
    };
    const std::vector<Row> rows = {
        {"normal scaled to unit length; the plane z = 5 is kept", "Brick(z,20,20,20,0) & Cut(0,0,2,0,0,5)",
         "5.000000 -95.000000\n", SignNegative, -10, 5},
        {"plane below the origin: z <= -5 removed, the plane included", "Brick(z,20,20,20,0) & Cut(0,0,1,0,0,-5)",
         "-5.000000 -105.000000\n", SignPositive, -4, 10},
        {"plane through the origin: the side the normal points to goes", "Brick(z,20,20,20,0) & Cut(0,0,1, 0,0,0)",
         "0.000000 -100.000000\n", SignNegative, -10, 0},
        {"the cut moves with the figure", "Brick(z,20,20,20,0) & ShiftB(0,0,-3) & Cut(0,0,1,0,0,5)",
         "5.000000 -95.000000\n", SignNegative, -10, 2},
        {"the last cut wins", "Brick(z,20,20,20,0) & Cut(0,0,1,0,0,-5) & Cut(0,0,-1,0,0,3)",
         "-5.000000 -105.000000\n-3.000000 -103.000000\n", SignPositive, -10, 2},
    };
    for (const Row& row : rows) {
        testutil::CaptureStream err(2);
        const pointset::Points got = pointset::Accepted(row.text, -10, 10);
        EXPECT_EQ(err.Text(), row.line) << row.what;
        EXPECT_TRUE(pointset::Same(
            got, pointset::Where(-10, 10, [&](int, int, int z) { return z >= row.zLo && z <= row.zHi; })))
            << row.what;
        // Accepted gives back points only, so the figure is made a second time to look at its
        // sign. What that writes is caught here and left out of the comparison above.
        testutil::CaptureStream quiet(2);
        auto f = pointset::Make(row.text, noLimits, noLimits);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->GetCutSign(), row.sign) << row.what;
    }
    auto f = Oriented("z,1,1,1,0)");
    ASSERT_TRUE(f);
    // Without a Cut operator no point is to be cut, however far out it lies.
    EXPECT_FALSE(f->ToBeCut(Vect3<double>(0, 0, 100)));
}

TEST(FigureOperators, TextErrors)
{
    struct Row {
        const char* what;
        const char* text; // after "Ellipsoid("
        std::string messages;
    };
    // Errors inside the figure's parentheses are followed by syntaxMessage, while errors among the
    // operators leave their own message alone. In "5,5,5,5)" the first 5 is used up as the
    // orientation, which leaves three numbers where four are needed.
    const std::vector<Row> rows = {
        {"unknown keyword", "z,1,1,1,0) & Move(1,2,3)", "FigureMovable::ProcessOperator. Invalid keyword Move.\n"},
        {"keywords are case-sensitive", "z,1,1,1,0) & shiftA(1,2,3)",
         "FigureMovable::ProcessOperator. Invalid keyword shiftA.\n"},
        {"operator without closing parenthesis", "z,1,1,1,0) & ShiftA(1,2,3",
         "FigureMovable::ProcessOperator. Operator ShiftA has no closing parenthesis.\n"},
        {"orientation without comma", "z)",
         std::string("FigureOriented::ProcessOrientation. Orientation field without comma.\n") + syntaxMessage},
        {"no orientation: the first parameter is taken as one", "5,5,5,5)",
         std::string("Figure::ProcessParam. Figure Ellipsoid needs 4 numeric parameters, 3 given.\n") + syntaxMessage},
        {"an inclinator on an ellipsoid", "z,1,1,1,0,{1,2})",
         std::string("Figure::ProcessParam. Inclinator found in non-inclinable target. Ignored.\n"
                     "Please, remove inclinator.\n")},
    };
    for (const Row& row : rows) {
        // Create is used here instead of Make so that the pointer returned by FromString can be
        // looked at. The test owns the figure and deletes it also after a null result.
        Figure* f = Figure::Create("Ellipsoid");
        ASSERT_NE(f, nullptr);
        testutil::CaptureStream err(2);
        const char* r = f->FromString(row.text);
        EXPECT_EQ(err.Text(), row.messages) << row.what;
        // The word "Ignored" in the expected message marks the row where reading goes on. A new
        // row that is meant to succeed needs that word, or the test will expect null from it.
        if (row.messages.find("Ignored") == std::string::npos)
            EXPECT_EQ(r, nullptr) << row.what;
        else
            EXPECT_NE(r, nullptr) << row.what;
        delete f;
    }
}

TEST(FigureOperators, TextEndsAfterTheOperators)
{
    const char* text = "z,1,1,1,0) &  ShiftA(1,2,3)   & Compose(2,2,2) AND Brick";
    Figure* f = Figure::Create("Ellipsoid");
    ASSERT_NE(f, nullptr);
    const char* r = f->FromString(text);
    ASSERT_NE(r, nullptr);
    // The returned pointer stands past the last operator and the blanks after it, so a caller can
    // go on reading from there.
    EXPECT_STREQ(r, "AND Brick");
    delete f;
}

TEST(FigureOperators, ErrorMarkCountsTheOrientationField)
{
    Figure* f = Figure::Create("Ellipsoid");
    ASSERT_NE(f, nullptr);
    testutil::CaptureStream err(2);
    EXPECT_EQ(f->FromString("-z,5, ,5,0)"), nullptr);
    // Positions count from 0 at the minus sign, so the blank that stands for the missing number is
    // at 5. Counted from behind "-z," it would be at 2.
    EXPECT_EQ(f->GetParserCurPos(), 5u);
    delete f;
}

TEST(FigureInclination, ReadsTheInclinator)
{
    auto f = Read<Slanted>("z,10,{3,4})");
    ASSERT_TRUE(f);
    // The displacement (3, 4) has length 5, so its direction has cosine 3 / 5 and sine 4 / 5, and
    // the slope is 5 over the height 10.
    EXPECT_NEAR(f->GetCosBeta(), 0.6, 1e-15);
    EXPECT_NEAR(f->GetSinBeta(), 0.8, 1e-15);
    EXPECT_DOUBLE_EQ(f->GetTgAlpha(), 0.5);
    EXPECT_EQ(f->verticesCalls, 1);
    // The top of the solid (own z = 10) sits displaced by (3, 4) over the base.
    EXPECT_TRUE(Near(f->TransformBackward(Vect3<double>(3, 4, 10)), Vect3<double>(0, 0, 10)));
    EXPECT_TRUE(Near(f->TransformBackward(Vect3<double>(0, 0, 10)), Vect3<double>(-3, -4, 10)));

    auto plain = Read<Slanted>("z,10)");
    ASSERT_TRUE(plain);
    // With no displacement there is no length to divide by, so the direction is fixed along x and
    // the slope is zero. The comparisons are exact because nothing here is rounded.
    EXPECT_EQ(plain->GetCosBeta(), 1.0);
    EXPECT_EQ(plain->GetSinBeta(), 0.0);
    EXPECT_EQ(plain->GetTgAlpha(), 0.0);
    EXPECT_EQ(plain->verticesCalls, 1);
}

TEST(FigureInclination, ShearAlongTheFiguresAxis)
{
    struct Row {
        const char* what;
        const char* text;
        Vect3<double> lattice;
        Vect3<double> own;
    };
    // The shear is the displacement times the lattice coordinate along the axis over the height,
    // and it is subtracted from own x and y. For "-z" the point (0,0,-10) gives the shear (-3,-4);
    // the sign change makes the point (0,0,10), and subtracting the shear gives (3,4,10).
    const std::vector<Row> rows = {
        {"orientation x: the shear comes from lattice x", "x,10,{3,4})", {10, 0, 0}, {-3, -4, 10}},
        {"orientation y", "y,10,{3,4})", {0, 10, 0}, {-3, -4, 10}},
        {"the shear is taken from the point itself, not from it less ShiftB",
         "z,10,{3,4}) & ShiftB(0,0,2)",
         {0, 0, 2},
         {-0.6, -0.8, 0}},
        {"the shear is taken before the sign change", "-z,10,{3,4})", {0, 0, -10}, {3, 4, 10}},
        {"an orientation that names no axis shears along z", "q,10,{3,4})", {0, 0, 10}, {-3, -4, 10}},
        {"without inclinator the oriented transform", "x,10) & ShiftB(1,2,3)", {2, 4, 6}, {2, 3, 1}},
    };
    for (const Row& row : rows) {
        auto f = Read<Slanted>(row.text);
        ASSERT_TRUE(f) << row.what;
        EXPECT_TRUE(Near(f->TransformBackward(row.lattice), row.own)) << row.what;
    }
}

TEST(FigureInclination, Errors)
{
    std::string messages;
    EXPECT_FALSE(Read<Slanted>("z,10,{3,4)", &messages));
    EXPECT_EQ(messages,
              std::string("FigureOrientedInclinable::ProcessInclination. Inclinator has no closing brace.\n") +
                  syntaxMessage);
    EXPECT_FALSE(Read<Slanted>("z,{3,4})", &messages)); // the height is missing
}

TEST(FigureAbsolutes, BallPainting)
{
    struct Row {
        const char* what;
        const char* text;
        pointset::Points expected;
    };
    // Points at a distance equal to the radius belong to the ball. The half-integer row shows it
    // without rounding: -1 and 0 both lie exactly 0.5 from the centre -0.5.
    const std::vector<Row> rows = {
        {"radius 0 at an integer centre paints that point", "2,3,4,0)", {{{2, 3, 4}}}},
        {"radius 1 paints the 7 points at distance 0 and 1",
         "0,0,0,1)",
         {{{0, 0, 0}}, {{1, 0, 0}}, {{-1, 0, 0}}, {{0, 1, 0}}, {{0, -1, 0}}, {{0, 0, 1}}, {{0, 0, -1}}}},
        {"half-integer centre", "-0.5,0,0,0.5)", {{{-1, 0, 0}}, {{0, 0, 0}}}},
        {"a negative radius paints nothing", "0,0,0,-1)", {}},
        {"a radius that is not a number paints nothing (not the origin)", "0,0,0,nan)", {}},
    };
    for (const Row& row : rows) {
        auto f = Read<Balls>(row.text);
        ASSERT_TRUE(f) << row.what;
        // The box reaches beyond the balls of these rows, so a stray point next to a ball would
        // show up as a difference.
        EXPECT_TRUE(pointset::Same(pointset::Accepted(*f, pointset::Box(-4, 4)), row.expected)) << row.what;
    }
    auto f = Read<Balls>("0,0,0,1.5)");
    ASSERT_TRUE(f);
    // Squared distances up to 2.25 take in the centre, 6 points at 1 and 12 at 2, which makes 19;
    // the next, at 3, are outside.
    EXPECT_EQ(f->GetDipoles().size(), 19u);
}

// Balls painted row by row hold exactly the points of the per-point rule
// (distance squared, summed x, y, z, at most the radius squared), within the
// painted box (the limits -10..10 and one more): centres off the lattice,
// beyond the box, radii from 0 to past the box, overlapping.
TEST(FigureAbsolutes, RowPaintingHoldsThePointsOfThePointRule)
{
    // The fixed seed makes a failing trial repeatable, and its text is printed with the failure.
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> centre(-16, 16), radius(0, 9);
    for (int trial = 0; trial < 20; ++trial) {
        std::string text;
        std::vector<std::array<double, 4>> balls;
        // Runs through 1 ... 7 balls, so both lone balls and overlapping ones occur.
        const int count = 1 + trial % 7;
        for (int b = 0; b < count; ++b) {
            // The last trial uses radius 40, well beyond the painted box, so rows must be clipped
            // at both ends.
            std::array<double, 4> ball = {centre(rng), centre(rng), centre(rng), trial == 19 ? 40.0 : radius(rng)};
            if (b == 0 && trial % 5 == 0) ball = {0.5, -0.5, 0.25, 3.0}; // halves meet the rounding
            balls.push_back(ball);
            char piece[128];
            // Seventeen significant digits carry a double through text unchanged, so the figure
            // paints from the very numbers that the expected set is computed from. Fewer digits
            // could move a point across the surface of a ball. Four such numbers with their commas
            // take at most 100 characters, which fits the buffer.
            std::snprintf(piece, sizeof piece, "%s%.17g,%.17g,%.17g,%.17g", text.empty() ? "" : ",", ball[0], ball[1],
                          ball[2], ball[3]);
            text += piece;
        }
        text += ")";
        auto f = Read<Balls>(text.c_str());
        ASSERT_TRUE(f);
        const pointset::Points expected = pointset::Where(pointset::Box(-11, 11), [&](int x, int y, int z) {
            for (const auto& b : balls)
                if (!((Vect3<double>(x, y, z) - Vect3<double>(b[0], b[1], b[2])).ModSquared() > b[3] * b[3]))
                    return true;
            return false;
        });
        EXPECT_TRUE(pointset::Same(pointset::Accepted(*f, pointset::Box(-11, 11)), expected)) << text;
    }
}

TEST(FigureAbsolutes, LimitedBallsReplaceMaterialAndIndex)
{
    auto f = Read<Balls>("0,0,0,1)");
    ASSERT_TRUE(f);
    const Vect3<double> minn(-1, -1, -1), maxx(3, 3, 3);
    f->Circulate(Vect3<double>(1, 0, 0), 1, minn, maxx, Vect3<unsigned char>(2, 3, 4), 5);
    // (1,0,0) was painted twice: the later ball wins; (2,0,0) is new; (1,-1,0)
    // lies on the lower limit and is not painted.
    const std::set<DipoleIndexed>& d = f->GetDipoles();
    // The key is made from a point alone, yet it finds dipoles of differing material and index:
    // the order of the set looks at the point only. That is also why a point painted twice is held
    // once.
    const auto at = [&](short x, short y, short z) { return d.find(DipoleIndexed(Vect3<short int>(x, y, z))); };
    ASSERT_NE(at(1, 0, 0), d.end());
    EXPECT_EQ(at(1, 0, 0)->GetMaterial(), Vect3<unsigned char>(2, 3, 4));
    EXPECT_EQ(at(1, 0, 0)->GetIndex(), 5);
    ASSERT_NE(at(2, 0, 0), d.end());
    EXPECT_EQ(at(1, -1, 0), d.end());
    ASSERT_NE(at(-1, 0, 0), d.end());
    // This point lies 2 units from the second ball's centre, so it keeps what the first painting
    // gave it: -1, the index of a dipole painted without one.
    EXPECT_EQ(at(-1, 0, 0)->GetIndex(), -1);

    // A point found gives its dipole's composition; the angle index is an
    // aggregate's only. Any other point gives the figure's material.
    SampleValue v;
    SampleScratch scratch;
    EXPECT_TRUE(f->Sample(Vect3<short int>(1, 0, 0), v, scratch));
    EXPECT_EQ(v.material, Vect3<unsigned char>(2, 3, 4));
    EXPECT_EQ(v.angleIndex, -1);
    // v still holds the material of the point found before, so this call must overwrite it
    // although it returns false.
    EXPECT_FALSE(f->Sample(Vect3<short int>(5, 5, 5), v, scratch));
    EXPECT_EQ(v.material, Vect3<unsigned char>(1, 1, 1));
    EXPECT_EQ(v.angleIndex, -1);
}

TEST(FigureAbsolutes, LimitsAreStrict)
{
    const Vect3<double> minn(0, 0, 0), maxx(4, 4, 4);
    // One coordinate on or beyond a limit is enough to refuse a point. The three refusals below
    // put x on the lower limit, y on the upper one and z below the lower one.
    EXPECT_TRUE(FigureAbsolute::IsPointInsideLimits(Vect3<double>(1, 2, 3), minn, maxx));
    EXPECT_FALSE(FigureAbsolute::IsPointInsideLimits(Vect3<double>(0, 2, 3), minn, maxx));
    EXPECT_FALSE(FigureAbsolute::IsPointInsideLimits(Vect3<double>(1, 4, 3), minn, maxx));
    EXPECT_FALSE(FigureAbsolute::IsPointInsideLimits(Vect3<double>(1, 2, -1), minn, maxx));
}

TEST(FigureAbsolutes, RefuseEveryOperator)
{
    struct Row {
        const char* text;
        std::string messages;
    };
    // The operator's text is written on a line of its own before the message. A known keyword and
    // an unknown one get different messages, but both make reading fail.
    const std::vector<Row> rows = {
        {"0,0,0,1) & ShiftA(1,0,0)", std::string("ShiftA(1,0,0)\n") + absoluteMessage},
        {"0,0,0,1) &Cut(0,0,1,0,0,0)", std::string("Cut(0,0,1,0,0,0)\n") + absoluteMessage},
        {"0,0,0,1) & Foo(1)", "Foo(1)\nFigureAbsolute::ProcessOperator. Invalid keyword Foo.\n"},
    };
    for (const Row& row : rows) {
        std::string messages;
        EXPECT_FALSE(Read<Balls>(row.text, &messages)) << row.text;
        EXPECT_EQ(messages, row.messages) << row.text;
    }
    auto f = Read<Balls>("0,0,0,1)");
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->IsMovable());
}

TEST(FigureFiles, FiledFigureTakesTheFileName)
{
    auto f = Read<Filed>(" data/points.txt )");
    ASSERT_TRUE(f);
    // One entry means that Load was called once, and the name has lost the blanks on both sides.
    EXPECT_EQ(f->loaded, std::vector<std::string>{"data/points.txt"});
    EXPECT_TRUE(f->IsLoadable());
    // What a filed figure reports when its Load supplies nothing: unit axes, unit steps and the
    // origin at zero.
    EXPECT_EQ(f->A1(), Vect3<double>(1, 0, 0));
    EXPECT_EQ(f->A2(), Vect3<double>(0, 1, 0));
    EXPECT_EQ(f->Dx(), Vect3<double>(1, 1, 1));
    EXPECT_EQ(f->X0(), Vect3<double>(0, 0, 0));

    std::string messages;
    const std::string longName(300, 'a');
    EXPECT_FALSE(Read<Filed>((longName + ")").c_str(), &messages));
    EXPECT_EQ(messages, std::string("FigureFiled::ProcessAlphaParam. File name longer than 255 characters.\n") +
                            alphaMessage + syntaxMessage);
}

TEST(FigureFiles, ParameterFileOfAMovableFigure)
{
    testutil::TempDir dir;
    const std::string file = dir.File("params.txt");
    // Line breaks carry no meaning here: numbers are taken in order across lines, the blank line
    // adds nothing and neither does the line of words. Six numbers come through although an
    // ellipsoid needs only four, so a surplus is not refused.
    ASSERT_TRUE(testutil::WriteFile(file, "1 2 3\n\n4\n5 6\nnot a number\n"));
    auto f = pointset::Make("Ellipsoid(z," + file + ")", noLimits, noLimits);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetParam(), (std::vector<double>{1, 2, 3, 4, 5, 6}));

    // Numbers before and after the file keep their places.
    ASSERT_TRUE(testutil::WriteFile(file, "2 3\n"));
    // The numbers of the file go in where its name stands, 2 and 3 between 1 and 4, and the blanks
    // around the name are dropped.
    auto g = pointset::Make("Ellipsoid(z,1, " + file + " ,4)", noLimits, noLimits);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetParam(), (std::vector<double>{1, 2, 3, 4}));

    Figure* h = Figure::Create("Ellipsoid");
    testutil::CaptureStream err(2);
    // A parameter that is not a number is taken for a file name, so a mistyped number is reported
    // as a file that cannot be opened.
    EXPECT_EQ(h->FromString("z,no-such-file.txt)"), nullptr);
    EXPECT_EQ(err.Text(), std::string("FigureMovable::ProcessAlphaParam. Cannot open file no-such-file.txt\n") +
                              alphaMessage + syntaxMessage);
    delete h;

    h = Figure::Create("Ellipsoid");
    testutil::CaptureStream err2(2);
    // At 256 characters the name is just one over the limit, and it is refused for its length
    // before the question of opening it comes up.
    EXPECT_EQ(h->FromString(("z," + std::string(256, 'b') + ")").c_str()), nullptr);
    EXPECT_EQ(err2.Text(), std::string("FigureMovable::ProcessAlphaParam. File name longer than 255 characters.\n") +
                               alphaMessage + syntaxMessage);
    delete h;
}

TEST(FigureFormulas, FormulaIsParsedOnce)
{
    auto f = Read<Formulated>("z,2, L*F+3. )");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetFormula(), "L*F+3.");
    EXPECT_EQ(f->GetParam(), std::vector<double>{2});
    // 2 * 5 + 3 = 13. The number 2 before the formula went into the parameters, while the formula
    // itself is kept apart from them.
    EXPECT_DOUBLE_EQ(f->Processor().Evaluate(2, 5), 13.0);

    // A formula that does not parse fails the figure's text.
    std::string messages;
    EXPECT_FALSE(Read<Formulated>("z,2,L]+1.)", &messages));
    // The position counts within the formula, not within the figure's text, where the bracket
    // comes only after "z,2,L". The parser's own message is written first, then those of the
    // figure that called it.
    EXPECT_EQ(messages,
              std::string("FormulaProcessor::Parse. Syntax error at closing parenthesis.\n"
                          "FigureFormulable::ProcessAlphaParam. Parser error 2 in formula near position = 2\n") +
                  alphaMessage + syntaxMessage);

    EXPECT_FALSE(Read<Formulated>(("z,2," + std::string(256, 'L') + ")").c_str(), &messages));
    EXPECT_EQ(messages, std::string("FigureFormulable::ProcessAlphaParam. Formula longer than 255 characters.\n") +
                            alphaMessage + syntaxMessage);
}

} // namespace
