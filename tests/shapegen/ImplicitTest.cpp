// The implicit solid: its expression's grammar and values, its intervals
// (which hold every value of their box), its sites against a direct
// evaluation, and the refusals with their places.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/ConstructTarget.h"
#include "shapegen/ImplicitExpression.h"
#include "tests/util/PointSet.h"
#include "tests/util/TestUtil.h"

namespace {

double ValueOf(const std::string& text, const Vect3<double>& p)
{
    ImplicitExpression e;
    size_t at = 0;
    std::string why;
    EXPECT_TRUE(e.Parse(text, at, why)) << text << ": " << why;
    std::vector<double> slots;
    return e.Evaluate(p, slots);
}

TEST(ImplicitExpression, ReadsTheGrammar)
{
    const Vect3<double> p(3, 4, 12);
    const struct {
        const char* text;
        double value;
    } rows[] = {
        {"-x^2", -9},                // ^ binds tighter than unary minus
        {"2^3^2", 512},              // and groups from the right
        {"2^-1", 0.5},               // an exponent may be negated
        {"x - -y", 7},               //
        {"2*-x", -6},                //
        {"1 + 2 * 3 - 4 / 2", 5},    //
        {"(1 + 2) * 3", 9},          //
        {"1.5e1 + .5 + 2E-1", 15.7}, // exponent numbers
        {"2*e", 2 * std::exp(1.0)},  //
        {"pi", M_PI},                //
        {"r", 13},                   // sqrt(9 + 16 + 144)
        {"rho", 5},                  //
        {"sqrt(abs(-16))", 4},       //
        {"exp(0) + log(1)", 1},      //
        {"sin(0) + cos(0) + tan(0)", 1},
        {"atan2(y, x)", std::atan2(4.0, 3.0)},
        {"min(x, y) + max(x, y)", 7},
        {"pow(2, 10)", 1024},
        {"z - 2 * (x + y) ^ 2 / 7", 12 - 14},
    };
    for (const auto& row : rows) EXPECT_NEAR(ValueOf(row.text, p), row.value, 1e-12) << row.text;
    EXPECT_TRUE(std::isnan(ValueOf("sqrt(x - 10)", p)));
    // Constants are folded into one step, and a constant right operand
    // into its operation: x, then + 18.
    ImplicitExpression e;
    size_t at;
    std::string why;
    ASSERT_TRUE(e.Parse("x + 2 * 3 ^ 2 * sin(pi / 2)", at, why));
    EXPECT_EQ(e.Tape().size(), 2u);
}

// The range over a box holds the value at every point of the box.
TEST(ImplicitExpression, RangesHoldEveryValueOfTheirBox)
{
    const char* texts[] = {"x^2 + y^2 + z^2 - 81",
                           "max(abs(z) - 12, rho - 5 - sin(3 * atan2(y, x)))",
                           "(rho - 10)^2 + z^2 - 9",
                           "x * y / (z - 0.5) + cos(x * y) - tan(z / 7)",
                           "pow(abs(x) + 1, y / 5) - exp(z / 10) + log(r) - sqrt(x - 2)",
                           "-x^3 + 2^y - min(x, y * z)"};
    std::mt19937 random(28);
    std::uniform_real_distribution<double> coordinate(-20, 20), width(0, 6), unit(0, 1);
    for (const char* text : texts) {
        ImplicitExpression e;
        size_t at;
        std::string why;
        ASSERT_TRUE(e.Parse(text, at, why)) << why;
        std::vector<double> slots;
        std::vector<ImplicitRange> ranges;
        for (int box = 0; box < 300; ++box) {
            Vect3<double> lo, hi;
            for (size_t k = 0; k < 3; ++k) {
                lo[k] = coordinate(random);
                hi[k] = lo[k] + width(random);
            }
            const ImplicitRange r = e.Range(lo, hi, ranges);
            for (int i = 0; i < 20; ++i) {
                Vect3<double> p;
                for (size_t k = 0; k < 3; ++k) p[k] = lo[k] + unit(random) * (hi[k] - lo[k]);
                const double v = e.Evaluate(p, slots);
                if (std::isnan(v)) continue;
                ASSERT_FALSE(r.Empty()) << text;
                ASSERT_TRUE(r.lo <= v + 1e-9 * (1 + std::fabs(v)) && v <= r.hi + 1e-9 * (1 + std::fabs(v)))
                    << text << " = " << v << " outside " << r.lo << ".." << r.hi;
            }
        }
    }
}

// The figure holds the sites where its expression, in the own frame, is at
// most 0: here the ellipsoid's inequality, turned and half-shifted, gives
// Ellipsoid's sites under both rules.
TEST(Implicit, IsItsExpressionAtTheSites)
{
    for (SiteRule rule : {SitesTruncated, SitesCentre}) {
        const pointset::Points implicit = pointset::Accepted(
            "Implicit(z,\"(x/9)^2 + (y/6)^2 + (z/4)^2 - 1\")&Rotate(x,30)&ShiftB(0.5,0,0)", -12, 12, rule);
        ASSERT_FALSE(implicit.empty());
        EXPECT_TRUE(pointset::Same(
            implicit, pointset::Accepted("Ellipsoid(z,9,6,4,0)&Rotate(x,30)&ShiftB(0.5,0,0)", -12, 12, rule)))
            << SiteRuleName(rule);
    }
    const pointset::Points torus = pointset::Accepted("Implicit(z,\"(rho - 8)^2 + z^2 - 9\")", -13, 13, SitesCentre);
    EXPECT_TRUE(pointset::Same(torus, pointset::Where(-13, 13, [](int x, int y, int z) {
                                   const double rho = std::sqrt(double(x * x + y * y));
                                   return (rho - 8) * (rho - 8) + z * z - 9 <= 0;
                               })));
}

// Automatic limits come from the intervals: a ball is bounded tightly, a
// half-space is not bounded.
TEST(Implicit, BoundsFromItsIntervals)
{
    testutil::CaptureStream err(2);
    std::unique_ptr<Figure> ball =
        pointset::Make("Implicit(z,\"r - 10\")", Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64), SitesCentre);
    ASSERT_TRUE(ball);
    const LatticeBounds b = ball->Bounds();
    ASSERT_TRUE(b.bounded);
    EXPECT_EQ(b.lo, Vect3<int>(-10, -10, -10));
    EXPECT_EQ(b.hi, Vect3<int>(10, 10, 10));
    std::unique_ptr<Figure> half =
        pointset::Make("Implicit(z,\"z - 3\")", Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64));
    ASSERT_TRUE(half);
    EXPECT_FALSE(half->Bounds().bounded);
}

// A malformed expression is refused where it goes wrong.
TEST(Implicit, RefusesAMalformedExpressionAtItsPlace)
{
    const struct {
        const char* text;
        size_t position; // in the construction string
        const char* detail;
    } rows[] = {
        {"Implicit(z,\"x^2 +* y\");", 17,
         "An operand (a number, a variable, a function or '(') is missing here; '*' is none. (character 6 of the "
         "expression)"},
        {"Implicit(z,\"sin(x\");", 15, "This '(' is not closed. (character 4 of the expression)"},
        {"Implicit(z,\"(x + 1\");", 12, "This '(' is not closed. (character 1 of the expression)"},
        {"Implicit(z,\"x + 1)\");", 17, "This ')' closes no '('. (character 6 of the expression)"},
        {"Implicit(z,\"x y\");", 14, "Text is left over after the expression. (character 3 of the expression)"},
        // No digit after the e of a number: the number ends there.
        {"Implicit(z,\"2e\");", 13, "Text is left over after the expression. (character 2 of the expression)"},
        {"Implicit(z,\"x +\");", 15, "An operand is missing at the end. (character 4 of the expression)"},
        {"Implicit(z,\"foo(x)\");", 12,
         "'foo' is no variable, constant or function of the expression. (character 1 of the expression)"},
        {"Implicit(z,\"min(x)\");", 17, "min takes 2 arguments. (character 6 of the expression)"},
        {"Implicit(z,\"sqrt x\");", 12, "sqrt needs its argument in parentheses. (character 1 of the expression)"},
        {"Implicit(z,\"\");", 12, "The expression is empty. (character 1 of the expression)"},
        {"Implicit(z,x^2);", 11, "The expression must be given in double quotes."},
        {"Implicit(z,\"x^2);", 11, "The expression's closing quote is missing."},
        {"Implicit(z,\"x^2\" 5);", 17, "The figure's ')' must follow the expression."},
    };
    for (const auto& row : rows) {
        testutil::CaptureStream err(2);
        ConstructTarget t(nullptr, Vect3<double>(-8, -8, -8), Vect3<double>(8, 8, 8));
        EXPECT_FALSE(t.FromString(row.text)) << row.text;
        EXPECT_EQ(t.GetParseError().position, row.position) << row.text;
        EXPECT_EQ(t.GetParseError().detail, row.detail) << row.text;
    }
}

} // namespace
