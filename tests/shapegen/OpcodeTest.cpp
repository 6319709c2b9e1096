/*
 * Checks how operator keywords turn into Opcode objects, and how figure operators and statements
 * are looked up by word. A table of keyword rows drives two parameterised tests: one checks the
 * created operator's name and characters, the other how far FromString advances past the keyword.
 * Plain tests then cover words that must be refused, the truth tables of the set operators, and
 * the number counts stored for the Keywords lookups.
 */
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/Keywords.h"
#include "shapegen/Opcode.h"

namespace {

struct KeywordRow {
    const char* keyword;
    char rep;  // StringRep of the created operator
    char code; // Opcode::Code of the keyword
    // The return expected from ApplyMe: true for the four set operators, false for the brackets,
    // ";" and "^".
    bool computes;
};

// The keywords in table order; "^" lies beyond the code table.
const std::vector<KeywordRow> keywordRows = {
    {"AND", '&', '&', true}, {"OR", '|', '|', true}, {"OVER", '>', '>', true}, {"NOT", '~', '~', true},
    {"(", '(', '(', false},  {")", ')', ')', false}, {";", ';', ';', false},   {"^", '^', 0, false},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeywordRow.
void PrintTo(const KeywordRow& r, std::ostream* os) { *os << '"' << r.keyword << '"'; }

class OpcodeKeywordTest : public ::testing::TestWithParam<KeywordRow> {};

TEST_P(OpcodeKeywordTest, CreatesTheOperatorOfItsRowNamedAfterTheKeyword)
{
    const KeywordRow& row = GetParam();
    std::unique_ptr<Opcode> op(Opcode::Create(row.keyword));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetName(), row.keyword);
    EXPECT_EQ(op->StringRep(), row.rep);
    EXPECT_EQ(Opcode::Code(row.keyword), row.code);
    int c = 7;
    EXPECT_EQ(op->ApplyMe(1, 1, c), row.computes);
}

TEST_P(OpcodeKeywordTest, SkipsItsKeywordAndTheBlanksAfterIt)
{
    const KeywordRow& row = GetParam();
    std::unique_ptr<Opcode> op(Opcode::Create(row.keyword));
    ASSERT_NE(op, nullptr);
    const std::string text = std::string(row.keyword) + "   Ellipsoid";
    EXPECT_STREQ(op->FromString(text.c_str()), "Ellipsoid");
    // With no blank to stop at, only the keyword itself may go: the row "(" gives "((x", and just
    // one bracket is consumed.
    const std::string tight = std::string(row.keyword) + "(x";
    EXPECT_STREQ(op->FromString(tight.c_str()), "(x");
    // Never past the end of the text.
    EXPECT_STREQ(op->FromString(""), "");
}

INSTANTIATE_TEST_SUITE_P(Keywords, OpcodeKeywordTest, ::testing::ValuesIn(keywordRows));

TEST(Opcode, OtherNamesAreNoOperators)
{
    // Matching is case-sensitive and covers the whole word, so "ANDNOT" and "AND " with its
    // trailing blank both fail. The characters that StringRep returns, such as "&", are not
    // keywords either.
    for (const char* name : {"and", "Or", "not", "over", "&", "|", "~", ">", "", "ANDNOT", "AND ", ",", "{", "}"}) {
        EXPECT_EQ(Opcode::Create(name), nullptr) << "'" << name << "'";
        EXPECT_EQ(Opcode::Code(name), 0) << "'" << name << "'";
    }
    EXPECT_EQ(Opcode::Create(nullptr), nullptr);
    EXPECT_EQ(Opcode::Code(nullptr), 0);
}

TEST(Opcode, SetOperatorsComputeTheirTruthTables)
{
    std::unique_ptr<Opcode> andOp(Opcode::Create("AND")), orOp(Opcode::Create("OR")), notOp(Opcode::Create("NOT"));
    for (int a = 0; a <= 1; ++a) {
        for (int b = 0; b <= 1; ++b) {
            // Starts outside 0 and 1, so an AND that returned true without writing its result
            // would be noticed.
            int c = -1;
            ASSERT_TRUE(andOp->ApplyMe(a, b, c));
            EXPECT_EQ(c, a & b) << a << " AND " << b;
            ASSERT_TRUE(orOp->ApplyMe(a, b, c));
            EXPECT_EQ(c, a | b) << a << " OR " << b;
            ASSERT_TRUE(notOp->ApplyMe(a, b, c));
            EXPECT_EQ(c, 1 - a) << "NOT " << a << " (b = " << b << " unused)";
        }
    }
}

// The figure operators and statements are found by their exact keyword, with
// the count of numbers the check expects of them.
TEST(Keywords, FindEachKeywordExactly)
{
    struct Case {
        const char* word;
        FigureOperatorKind op;
        StatementKind statement;
        size_t numbers;
    };
    const std::vector<Case> cases = {
        {"ShiftA", FigureOperatorShiftA, StatementEnd, 3},
        {"ShiftB", FigureOperatorShiftB, StatementEnd, 3},
        {"Rotate", FigureOperatorRotate, StatementEnd, 1},
        {"Cut", FigureOperatorCut, StatementEnd, 6},
        {"Compose", FigureOperatorCompose, StatementEnd, 3},
        {"Clone", FigureOperatorEnd, StatementClone, 4},
        {"Periodic", FigureOperatorEnd, StatementPeriodic, 2},
        {"shiftA", FigureOperatorEnd, StatementEnd, 0},
        {"", FigureOperatorEnd, StatementEnd, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FigureOperatorFind(c.word), c.op) << c.word;
        EXPECT_EQ(StatementFind(c.word), c.statement) << c.word;
        // A word that is no figure operator is looked up as a statement: "Clone" gives 4. A word
        // that is neither reaches StatementInfo(StatementEnd), so that end entry must be readable
        // and hold 0.
        const size_t numbers =
            c.op != FigureOperatorEnd ? FigureOperatorInfo(c.op).numbers : StatementInfo(c.statement).numbers;
        EXPECT_EQ(numbers, c.numbers) << c.word;
    }
    EXPECT_EQ(FigureOperatorInfo(FigureOperatorRotate).form, NumbersAxisAngle);
    EXPECT_FALSE(FigureOperatorInfo(FigureOperatorShiftA).absolute);
}

} // namespace
