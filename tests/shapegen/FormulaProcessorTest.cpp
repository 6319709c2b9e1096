/*
 * Tests the formula parser and evaluator mostly through tables of formulas, plus single tests for
 * what one processor keeps between calls. Accepted rows are parsed and then evaluated with their
 * two arguments. Refused rows are checked for message, status, error position and an empty element
 * listing. Each table row gets a new processor, so nothing carries over between rows, and error
 * output is captured from before the parse, so a stray or missing message fails the row. The
 * remaining tests cover the postfix listing, element defaults and the removal of blanks.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Definitions.h"
#include "shapegen/FormulaProcessor.h"
#include "tests/util/TestUtil.h"

namespace {

// These texts are compared whole, including the final newline. Messages that name a character
// number differ from row to row and are written out in the table of refused formulas instead.
const char* const numberMessage = "FormulaProcessor::Parse. Syntax error at getting number from string.\n";
const char* const closingMessage = "FormulaProcessor::Parse. Syntax error at closing parenthesis.\n";
const char* const endlineMessage = "FormulaProcessor::Parse. Syntax error at endline.\n";
const char* const emptyMessage = "FormulaProcessor::Parse. Empty formula.\n";
const char* const tooLongMessage = "FormulaProcessor::Parse. Formula longer than 255 characters.\n";
const char* const emptyStackMessage = "FormulaProcessor::Evaluate. Empty parse stack.\n";

// Turns the listing that Debug writes to a FILE* into a string. If no temporary file can be
// opened, the text returned is deliberately not empty: an empty string would satisfy the tests
// that expect no listing at all.
std::string DebugText(const FormulaProcessor& prc)
{
    FILE* f = std::tmpfile();
    if (!f) return "<no temporary file>";
    prc.Debug(f);
    // A stream opened for update must be repositioned between writing and reading. The rewind does
    // that and also starts the reading at the first byte.
    std::rewind(f);
    std::string text;
    char buf[256];
    // Holds the byte count of each read. Exactly that many bytes are appended, so the buffer needs
    // no terminator and a last, partly filled block is kept.
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}

struct GoodCase {
    const char* formula;
    double L, F;
    double value;
    const char* shows;
};

TEST(FormulaProcessor, EvaluatesAcceptedFormulas)
{
    // The full stop ends an expression and is no decimal point: 1.2.3. is three expressions, of
    // which the last gives 3, while 1.5 gives 1 because no stop follows the 5. Equal operators
    // group from the left, so 2^3^2. is 8^2 = 64 and not 2^9 = 512. In sin[]*2+cos[]. both
    // functions read 0, giving 0*2+1 = 1.
    const std::vector<GoodCase> cases = {
        {"2+3*4.", 0, 0, 14, "product binds tighter than sum"},
        {"[2+3]*4.", 0, 0, 20, "brackets group"},
        {"8-3.", 0, 0, 5, "difference is left minus right"},
        {"8/2.", 0, 0, 4, "quotient is left over right"},
        {"2^3.", 0, 0, 8, "power"},
        {"2^3^2.", 0, 0, 64, "power groups from the left"},
        {"8-3-2.", 0, 0, 3, "difference groups from the left"},
        {"8/4/2.", 0, 0, 1, "quotient groups from the left"},
        {"2*[3+4]^2.", 0, 0, 98, "bracket as base of a power"},
        {"sin[P/2].", 0, 0, 1, "P is pi"},
        {"cos[0]*exp[1].", 0, 0, Ee, "cos and exp"},
        {"log[E^3].", 0, 0, 3, "natural logarithm, E is e"},
        {"sqrt[L*L+F*F].", 3, 4, 5, "L and F are the arguments"},
        {"abs[L-F].", 1, 4, 3, "absolute value"},
        {"sin[L]+cos[L+1].", 0.5, 0, std::sin(0.5) + std::cos(1.5), "bracket after a function belongs to it"},
        {"[sin[L]]*2.", 0.5, 0, 2 * std::sin(0.5), "function inside a bracket"},
        {"L + 1 .", 2, 0, 3, "blanks are removed"},
        {"1e5+1.", 0, 0, 100001, "positive exponent"},
        {"1234567.", 0, 0, 1234567, "seven characters are the limit"},
        {"1.2.3.", 0, 0, 3, "the last expression gives the value"},
        {"1.5", 0, 0, 1, "text after the last separator is not read"},
        {"L+1", 5, 0, 0, "no full stop: value 0"},
        {"X+F.", 0, 7, 7, "X is skipped"},
        {"-L.", 2, 0, -2, "a leading minus negates"},
        {"-2^2.", 0, 0, -4, "a leading minus applies to the power"},
        {"sin[]*2+cos[].", 0, 0, 1, "a function without argument reads 0"},
        {"..", 0, 0, 0, "a full stop without value gives 0"},
        {"1/0.", 0, 0, INFINITY, "division by zero gives the floating-point result"},
    };
    for (const GoodCase& c : cases) {
        FormulaProcessor prc;
        // Opened before Parse and read after Evaluate, so the empty text expected below covers
        // both calls.
        testutil::CaptureStream err(2);
        EXPECT_TRUE(prc.Parse(c.formula)) << c.formula << ": " << c.shows;
        EXPECT_EQ(prc.GetStatus(), FormulaNoEror) << c.formula;
        const double r = prc.Evaluate(c.L, c.F);
        EXPECT_EQ(err.Text(), "") << c.formula;
        // The difference of two equal infinities is NaN, which no tolerance can bound, so an
        // infinite value is compared exactly.
        if (std::isinf(c.value))
            EXPECT_EQ(r, c.value) << c.formula << ": " << c.shows;
        else
            EXPECT_NEAR(r, c.value, 1e-12) << c.formula << ": " << c.shows;
        EXPECT_EQ(prc.GetLastResult(), r) << c.formula;
        EXPECT_EQ(prc.GetStatus(), FormulaNoEror) << c.formula;
    }
}

struct BadCase {
    std::string formula;
    const char* message;
    ProcessStatus status;
    // Rows whose message names a character hold the zero-based index of that character instead: in
    // 2+*3. the message says character 3 and the position is 2. Empty and overlong formulas give
    // 0.
    size_t position; // in the blank-free formula, just past the offending token
    const char* shows;
};

TEST(FormulaProcessor, RejectsFaultyFormulasWithMessageAndPosition)
{
    // Positions can be counted by hand. In L+abcdefghijklmnop. the name starts after two
    // characters and is sixteen long, so the position is 18. The last row is 252 blanks plus four
    // characters, 256 in all: the length limit applies before blanks are removed, although only
    // 2+3. would remain.
    const std::vector<BadCase> cases = {
        {"[[L]].", closingMessage, FormulaSyntaxError, 5, "a bracket after a bracket is not pushed"},
        {"sin[[L]].", closingMessage, FormulaSyntaxError, 8, "nor is a bracket after a function's bracket"},
        {"].", closingMessage, FormulaSyntaxError, 1, "closing bracket without opening"},
        {"2*[3]+4].", closingMessage, FormulaSyntaxError, 8, "one closing bracket too many"},
        {"sin[L+1.", endlineMessage, FormulaSyntaxError, 8, "bracket left open at the full stop"},
        {"sin.", endlineMessage, FormulaSyntaxError, 4, "function without its bracket"},
        {"2x.", numberMessage, FormulaSyntaxError, 2, "not a number"},
        {"2 x .", numberMessage, FormulaSyntaxError, 2, "position counts the blank-free text"},
        {"sinus[L].", numberMessage, FormulaSyntaxError, 5, "unknown name"},
        {"l+1.", numberMessage, FormulaSyntaxError, 1, "names are case-sensitive"},
        {"1e+5.", numberMessage, FormulaSyntaxError, 2, "no signed exponent"},
        {"12345678.", numberMessage, FormulaSyntaxError, 8, "number longer than seven characters"},
        {"L+abcdefghijklmnop.", numberMessage, FormulaSyntaxError, 18, "long name does not overrun"},
        // Refused where they used to parse and evaluate as if the rest were
        // not written.
        {"20+sin[L", "FormulaProcessor::Parse. The bracket at character 7 is not closed.\n", FormulaSyntaxError, 6,
         "a bracket left open where the text ends"},
        {"2*[L+1", "FormulaProcessor::Parse. The bracket at character 3 is not closed.\n", FormulaSyntaxError, 2,
         "and one of grouping"},
        {"2+*3.", "FormulaProcessor::Parse. An operand is missing before character 3.\n", FormulaSyntaxError, 2,
         "two operators in a row"},
        {"[L+].", "FormulaProcessor::Parse. An operand is missing before character 4.\n", FormulaSyntaxError, 3,
         "an operator before a closing bracket"},
        {"-.", "FormulaProcessor::Parse. An operand is missing before character 2.\n", FormulaSyntaxError, 1,
         "an operator without operands"},
        {"", emptyMessage, FormulaEmpty, 0, "empty formula"},
        {"    ", emptyMessage, FormulaEmpty, 0, "only blanks"},
        {std::string(252, ' ') + "2+3.", tooLongMessage, FormulaSyntaxError, 0, "256 characters are refused"},
    };
    for (const BadCase& c : cases) {
        FormulaProcessor prc;
        testutil::CaptureStream err(2);
        EXPECT_FALSE(prc.Parse(c.formula)) << c.formula << ": " << c.shows;
        EXPECT_EQ(err.Text(), c.message) << c.formula << ": " << c.shows;
        EXPECT_EQ(prc.GetStatus(), c.status) << c.formula;
        EXPECT_EQ(prc.GetErrorPosition(), c.position) << c.formula << ": " << c.shows;
        EXPECT_EQ(DebugText(prc), "") << c.formula << ": no half-built sequence is kept";
    }
}

TEST(FormulaProcessor, LongestFormulaIsAccepted)
{
    FormulaProcessor prc;
    // 251 blanks plus four characters make 255, one less than the refused row above. The assertion
    // after this ties the literal to the class constant, so a changed limit shows up there first.
    const std::string formula = std::string(251, ' ') + "2+3.";
    ASSERT_EQ(formula.size(), FormulaProcessor::MaxFormulaLength);
    EXPECT_TRUE(prc.Parse(formula));
    EXPECT_EQ(prc.Evaluate(0, 0), 5);
}

TEST(FormulaProcessor, EmptySequenceEvaluatesToZeroWithMessage)
{
    // No Parse has run yet, so the sequence is empty from construction.
    FormulaProcessor prc;
    {
        // The inner scope ends this capture before the second one is opened further down.
        testutil::CaptureStream err(2);
        EXPECT_EQ(prc.Evaluate(1, 2), 0);
        EXPECT_EQ(err.Text(), emptyStackMessage);
    }
    EXPECT_EQ(prc.GetStatus(), FormulaEmptyStack);

    // A failed parse leaves the sequence empty, and so gives the same.
    ASSERT_TRUE(prc.Parse("7."));
    EXPECT_EQ(prc.Evaluate(0, 0), 7);
    testutil::CaptureStream err(2);
    // The expression 1. is complete before 2x fails, yet it is dropped too: the evaluation that
    // follows finds nothing and gives 0, not 1. That evaluation also replaces the syntax error
    // status with the empty stack one.
    EXPECT_FALSE(prc.Parse("1.2x."));
    EXPECT_EQ(prc.Evaluate(0, 0), 0);
    EXPECT_EQ(err.Text(), std::string(numberMessage) + emptyStackMessage);
    EXPECT_EQ(prc.GetStatus(), FormulaEmptyStack);
    EXPECT_EQ(prc.GetLastResult(), 7) << "only a successful evaluation sets the last result";
}

TEST(FormulaProcessor, ParseRebuildsAndInitKeepsSequence)
{
    FormulaProcessor prc;
    ASSERT_TRUE(prc.Parse("L*F."));
    EXPECT_EQ(prc.Evaluate(3, 4), 12);
    ASSERT_TRUE(prc.Parse("[L-F]*[L-F]*[L-F]+L+F."));
    // L-F is 2, so the value is 2*2*2+3+1 = 12. The earlier formula would give 3 for these
    // arguments, so an unreplaced sequence would be noticed.
    EXPECT_EQ(prc.Evaluate(3, 1), 12) << "a longer second formula gets room for its operands";
    ASSERT_FALSE(prc.Parse("2x."));
    EXPECT_EQ(prc.GetErrorPosition(), 2u);

    ASSERT_TRUE(prc.Parse("L+F."));
    // Leaves 2 as the last result, so that the 0 read after Init shows a real reset.
    prc.Evaluate(1, 1);
    prc.Init();
    EXPECT_EQ(prc.GetStatus(), FormulaNoEror);
    EXPECT_EQ(prc.GetErrorPosition(), 0u);
    EXPECT_EQ(prc.GetLastResult(), 0);
    EXPECT_EQ(prc.Evaluate(2, 5), 7) << "Init leaves the parsed sequence alone";

    // Both objects are destroyed at the end of the test, so a copy that merely shared owned
    // storage would release it twice.
    FormulaProcessor copy(prc);
    EXPECT_EQ(copy.Evaluate(1, 2), 3) << "a copy evaluates on its own";
}

TEST(FormulaProcessor, DebugListsPostfixSequence)
{
    FormulaProcessor prc;
    // Operands come before their operator, and numbers are listed as X with their value. The
    // grouping bracket leaves no element, whereas the bracket of sqrt has its own, placed before
    // its argument. The digits after the last full stop are missing from the listing, since 678 is
    // never read.
    ASSERT_TRUE(prc.Parse("[2+3]*sqrt[L]-12345.678"));
    EXPECT_TRUE(testutil::SameText(DebugText(prc), " 0  0         2.00 X\n"
                                                   " 0  0         3.00 X\n"
                                                   " 7  1         0.00 +\n"
                                                   " 5  0         0.00 [\n"
                                                   " 1  0         0.00 L\n"
                                                   "16  4         0.00 sqrt\n"
                                                   " 9  2         0.00 *\n"
                                                   " 0  0     12345.00 X\n"
                                                   " 8  1         0.00 -\n"
                                                   "18  0         0.00 .\n"));
    // With L = 4 this is 5*2 - 12345.
    EXPECT_NEAR(prc.Evaluate(4, 0), 10 - 12345, 1e-12);
}

TEST(FormulaProcessor, ElementDefaultsAndSet)
{
    Element e;
    EXPECT_EQ(e.prio, 0u);
    EXPECT_EQ(e.oper, OperationEnd);
    EXPECT_EQ(e.value, 0);
    e.Set(3, OperationPow, 2.5);
    EXPECT_EQ(e.prio, 3u);
    EXPECT_EQ(e.oper, OperationPow);
    EXPECT_EQ(e.value, 2.5);
}

// Every name of the language reads as itself, and only as written: each
// function applies to its bracket, each constant and argument stands for its
// value, and a name in another case is no name.
TEST(FormulaProcessor, EveryNameReadsAsItselfOnly)
{
    struct Case {
        const char* formula;
        double value;
    };
    // Both values are exact in binary, so L+F is exactly 1 and the absolute difference exactly
    // 0.5. F is positive, as log needs.
    const double L = 0.25, F = 0.75;
    const std::vector<Case> accepted = {
        {"sin[L].", std::sin(L)},
        {"cos[L].", std::cos(L)},
        {"exp[L].", std::exp(L)},
        {"log[F].", std::log(F)},
        {"sqrt[F].", std::sqrt(F)},
        {"abs[L-F].", 0.5},
        {"P.", Pi},
        {"E.", Ee},
        {"L+F.", 1.0},
        {"X+1.", 1.0},
    };
    for (const Case& c : accepted) {
        FormulaProcessor prc;
        testutil::CaptureStream err(2);
        ASSERT_TRUE(prc.Parse(c.formula)) << c.formula;
        EXPECT_NEAR(prc.Evaluate(L, F), c.value, 1e-12) << c.formula;
    }
    // A name that matches nothing is taken for a number, which is why a wrong case yields the
    // number message.
    for (const char* refused : {"Sin[L].", "COS[L].", "Exp[L].", "Log[F].", "SQRT[F].", "Abs[L].", "p.", "e.", "f."}) {
        FormulaProcessor prc;
        testutil::CaptureStream err(2);
        EXPECT_FALSE(prc.Parse(refused)) << refused;
        EXPECT_EQ(err.Text(), numberMessage) << refused;
    }
}

TEST(FormulaProcessor, CompactifyRemovesSpacesOnly)
{
    // Compactify edits its argument in place, so the tests use writable arrays rather than string
    // literals. The tab survives, as only the space character counts as blank.
    char a[] = "  sin [ L ] +\t1 . ";
    Compactify(a);
    EXPECT_STREQ(a, "sin[L]+\t1.");
    char b[] = "   ";
    Compactify(b);
    EXPECT_STREQ(b, "");
    char c[] = "";
    Compactify(c);
    EXPECT_STREQ(c, "");
}

} // namespace
