/*
 * Checks the reading of text files by lines, by pieces and by numbers, and the messages given when
 * that fails. Most file tests write their content into a temporary directory and read it back
 * through the class under test, so line ends and NUL bytes reach it as real file bytes. Number and
 * file name parsing is checked on strings alone. Expected messages are compared whole, down to the
 * full stop and the newline.
 */
#include "shapegen/Figures/DataFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapegen/Targets/FromFile.h"
#include "tests/util/TestUtil.h"

namespace {

// The lines NextLine gives for a file, with a mark where a line was too long.
std::vector<std::string> WholeLines(const std::string& content, int size)
{
    testutil::TempDir dir;
    const std::string name = dir.File("lines.txt");
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot compile in
    // a function that returns a vector.
    EXPECT_TRUE(testutil::WriteFile(name, content));
    DataFile file(name.c_str(), "Test");
    std::vector<std::string> lines;
    std::vector<char> buf(static_cast<size_t>(size));
    bool tooLong = false;
    while (file.NextLine(buf.data(), size, tooLong))
        lines.push_back(std::string(buf.data()) + (tooLong ? "|long" : ""));
    return lines;
}

TEST(DataFileTest, WholeLinesDropTheRestOfLongLinesOnly)
{
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> lines;
    };
    // With the buffer of 5 used below, four characters fit beside the closing NUL. So "abcd" is
    // whole even before CR LF, while "abcdefgh" gives "abcd" with the mark and "efgh" is dropped.
    const std::vector<Case> cases = {
        {"short lines", "ab\ncd\n", {"ab", "cd"}},
        {"last line without its end", "ab\ncd", {"ab", "cd"}},
        {"a line that fits but for its end", "abcd\nef\n", {"abcd", "ef"}},
        {"a line that fits but for a CR LF end", "abcd\r\nef\n", {"abcd", "ef"}},
        {"a longer line loses its rest", "abcdefgh\nij\n", {"abcd|long", "ij"}},
        {"a NUL byte ends the text, not the line", std::string("a\0b\ncd\n", 7), {"a", "cd"}},
    };
    for (const Case& c : cases) EXPECT_EQ(WholeLines(c.content, 5), c.lines) << c.what;
}

TEST(DataFileTest, PiecesAreCountedAsLines)
{
    testutil::TempDir dir;
    const std::string name = dir.File("pieces.txt");
    ASSERT_TRUE(testutil::WriteFile(name, "abcdefgh\nij\n"));
    DataFile file(name.c_str(), "Test");
    char buf[5];
    std::vector<std::string> pieces;
    while (file.NextPiece(buf, sizeof(buf))) pieces.push_back(buf);
    EXPECT_EQ(pieces, (std::vector<std::string>{"abcd", "efgh", "ij"}));
    // The file has two lines, but the count goes up with each piece: "abcd", "efgh" and "ij" make
    // 3.
    EXPECT_EQ(file.LineNumber(), 3u);
}

TEST(DataFileTest, OpenFailureNamesTheReader)
{
    // The capture must start before the readers are built, because the constructors themselves
    // write the messages.
    testutil::CaptureStream err(2);
    DataFile a("/nonexistent/a.dat", "Reader::Load");
    DataFile b("/nonexistent/b.dat", "Reader::Param", "");
    EXPECT_FALSE(a.IsOpen());
    EXPECT_FALSE(b.IsOpen());
    EXPECT_EQ(err.Text(), "Reader::Load. Cannot open file /nonexistent/a.dat.\n"
                          "Reader::Param. Cannot open file /nonexistent/b.dat\n");
}

TEST(DataFileTest, TokensWhollyNumbers)
{
    struct Case {
        const char* token;
        bool number, finite, integer;
    };
    // "inf" and "nan" pass as numbers but not as finite ones. The integer range includes its ends:
    // -2147483647 is accepted, 2147483648 is one too many.
    const std::vector<Case> cases = {
        {"12", true, true, true},          {"-3.5e2", true, true, false},     {"1x", false, false, false},
        {"", false, false, false},         {"inf", true, false, false},       {"nan", true, false, false},
        {"2147483648", true, true, false}, {"-2147483647", true, true, true},
    };
    for (const Case& c : cases) {
        double d = 0;
        long l = 0;
        EXPECT_EQ(WholeNumber(c.token, d), c.number) << c.token;
        EXPECT_EQ(WholeFiniteNumber(c.token, d), c.finite) << c.token;
        EXPECT_EQ(WholeInteger(c.token, -2147483647L, 2147483647L, l), c.integer) << c.token;
    }
    char line[] = "1 2.5 inf 4";
    double v[4] = {0, 0, 0, 0};
    // Reading stops at "inf", so the 4 after it is not counted.
    EXPECT_EQ(FiniteNumbersOfLine(line, v, 4), 2u);
    EXPECT_EQ(v[1], 2.5);
}

TEST(DataFileTest, FileNamesAreBoundedAndTrimmed)
{
    std::string name = "kept";
    EXPECT_TRUE(TakeFileName("  a.dat \n", 255, "Fig", name));
    EXPECT_EQ(name, "a.dat");
    testutil::CaptureStream err(2);
    EXPECT_FALSE(TakeFileName(std::string(256, 'x').c_str(), 255, "Fig", name));
    EXPECT_EQ(err.Text(), "Fig::ProcessAlphaParam. File name longer than 255 characters.\n");
    // A refused name leaves the earlier value untouched.
    EXPECT_EQ(name, "a.dat");
}

// A NUL byte within a dipole line no longer takes the next line with it.
TEST(DataFileTest, ShapeFileLineWithNulByteKeepsTheNextLine)
{
    testutil::TempDir dir;
    const std::string name = dir.File("nul.dat");
    const std::string header = "nul\n2\n1 0 0\n0 1 0\n1 1 1\n0 0 0\nJ JX JY JZ ICOMP(x,y,z)\n";
    // The explicit length carries the text past the NUL, where a plain literal would be cut.
    ASSERT_TRUE(testutil::WriteFile(name, header + std::string("1 1 1 1\0 x\n2 2 2 2\n", 20)));
    FromFile f;
    f.Init();
    EXPECT_TRUE(f.ProcessAlphaParam(name.c_str()));
    EXPECT_EQ(f.GetDipoles().size(), 2u);
}

} // namespace
