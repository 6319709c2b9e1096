/*
 * Pins down the small numeric and text helpers by example: rounding, size selection, axis symbols,
 * trimming, line reading, fixed-width numbers and tokenizing. The cases are independent of each
 * other, and their edge inputs show what callers may rely on.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "General/Definitions.h"
#include "General/Scaner.h"
#include "General/Tokenizer.h"
#include "tests/util/TestUtil.h"

TEST(Definitions, NearestFactorIsSmallestAdmissible)
{
    // The expected sizes have no prime factor above 5: 97 goes to 100 because 98 contains 7 and 99
    // contains 11. Zero gives 1.
    const int cases[][2] = {{1, 1}, {7, 8}, {8, 8}, {11, 12}, {13, 15}, {97, 100}, {121, 125}, {129, 135}, {0, 1}};
    for (const auto& c : cases) EXPECT_EQ(GetNearestFactor(c[0]), c[1]) << c[0];
}

TEST(Definitions, NintRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(nint_(2.5), 3);
    // Rounding by floor(x + 0.5) would give -2 here.
    EXPECT_EQ(nint_(-2.5), -3);
    EXPECT_EQ(nint_(2.49), 2);
    // A value beyond the int range gives the largest int.
    EXPECT_EQ(nint_(1e300), 2147483647);
}

TEST(Definitions, OrientFromSymbol)
{
    EXPECT_EQ(OrientFromSymbol('x'), AxisX);
    EXPECT_EQ(OrientFromSymbol('Y'), AxisY);
    EXPECT_EQ(OrientFromSymbol('z'), AxisZ);
    EXPECT_EQ(OrientFromSymbol('w'), AxisEnd);
}

TEST(Definitions, KeywordsHoldNoSeparator)
{
    // strcspn stops at the first separator, so it equals the full length only if the keyword has
    // none.
    for (const char* k :
         {StringShiftA, StringShiftB, StringRotate, StringCut, StringCompose, StringClone, StringPeriodic})
        EXPECT_EQ(std::strcspn(k, " &,{}();^"), std::strlen(k)) << k;
    EXPECT_STREQ(StringShiftA, "ShiftA");
    EXPECT_STREQ(StringCompose, "Compose");
}

TEST(Definitions, TrimAndFirstWord)
{
    char a[] = "  \t hello world \r\n";
    EXPECT_STREQ(trim(a), "hello world");
    char b[] = "file.txt  rest\n";
    EXPECT_STREQ(ExtractFirstWord(b, '\'', false), "file.txt");
    // Inside the quotes the blank belongs to the word, and the quotes themselves are dropped.
    char c[] = "'my file.txt' rest\r\n";
    EXPECT_STREQ(ExtractFirstWord(c, '\'', false), "my file.txt");
}

TEST(Definitions, MgetsKeepsLineEnd)
{
    testutil::TempDir dir;
    testutil::WriteFile(dir.File("a"), "one\ntwo");
    FILE* f = std::fopen(dir.File("a").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[256];
    EXPECT_STREQ(mgets(buf, 255, f), "one\n");
    // The last line has no line end in the file, and none is added.
    EXPECT_STREQ(mgets(buf, 255, f), "two");
    EXPECT_EQ(mgets(buf, 255, f), nullptr);
    std::fclose(f);
}

TEST(Definitions, WrimsgNamesTheRoutine)
{
    testutil::CaptureStream err(2);
    Wrimsg("AbstractTarget", "Dimension 7 changed to 8");
    EXPECT_EQ(err.Text(), "AbstractTarget: Dimension 7 changed to 8\n");
}

TEST(Definitions, ScanRealReadsAFixedWidth)
{
    EXPECT_DOUBLE_EQ(Scaner::ScanReal("12.5abc", 4), 12.5);
    // The width cuts the number short even though more digits follow.
    EXPECT_DOUBLE_EQ(Scaner::ScanReal("1234", 2), 12.0);
    EXPECT_DOUBLE_EQ(Scaner::ScanReal("", 5), 0.0);
}

TEST(Tokenizer, AdjacentSeparatorsGiveNoEmptyToken)
{
    char text[] = ",,a,,b c,";
    Tokenizer t(text, ", ");
    EXPECT_STREQ(t.Next(), "a");
    EXPECT_STREQ(t.Next(), "b");
    EXPECT_STREQ(t.Next(), "c");
    EXPECT_EQ(t.Next(), nullptr);
    // An exhausted tokenizer keeps returning null.
    EXPECT_EQ(t.Next(), nullptr);
}

TEST(Tokenizer, NestedTokenizersKeepTheirOwnPlace)
{
    char text[] = "a b;c d";
    Tokenizer outer(text, ";");
    char* first = outer.Next();
    Tokenizer inner(first, " ");
    // Both tokenizers work on the same buffer, and the outer one advances between two calls of the
    // inner. A single shared position, as strtok has, would lose the inner "b".
    EXPECT_STREQ(inner.Next(), "a");
    EXPECT_STREQ(outer.Next(), "c d");
    EXPECT_STREQ(inner.Next(), "b");
}
