/*
 * Gives short texts with known answers to the line reader, the file opener and the number readers,
 * and compares their results, and for files the messages on standard error, with tables of
 * expected values. The line cases go through Lines, which writes the text to a temporary file and
 * reads it back until the end or the cap. The file cases open a TextFile first and then ask the
 * same object for its lines or its kind. The number cases work on strings in memory and check both
 * the values and where the reading stopped.
 */
#include "General/TextInput.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/util/TestUtil.h"

namespace {

// The lines of a text as the reader gives them, "|long" marking a line
// that was too long, "|cap" the stop at the size cap.
std::vector<std::string> Lines(const std::string& content, size_t maxLength, size_t cap = LineReader::DefaultSizeCap)
{
    testutil::TempDir dir;
    const std::string name = dir.File("lines.txt");
    EXPECT_TRUE(testutil::WriteFile(name, content));
    // Binary mode asks for the bytes as they were written; the CR, CR LF and NUL cases depend on
    // that.
    FILE* f = std::fopen(name.c_str(), "rb");
    LineReader reader(f, cap);
    std::vector<std::string> lines;
    std::string line;
    for (;;) {
        const LineReader::Status st = reader.Next(line, maxLength);
        if (st == LineReader::LineEnd) break;
        // The cap has to end the loop here: a reader at its cap answers LineCapped to each further
        // call, so going on would never reach LineEnd.
        if (st == LineReader::LineCapped) {
            lines.push_back("|cap");
            break;
        }
        // A line that is too long still delivers its first maxLength characters. With a limit of
        // 4, "abcdefgh" becomes "abcd|long", which keeps it apart from a line "abcd" that fits.
        lines.push_back(line + (st == LineReader::LineTooLong ? "|long" : ""));
    }
    std::fclose(f);
    return lines;
}

TEST(LineReader, CutsLinesAlike)
{
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> lines;
    };
    // The texts with a NUL inside are built with an explicit byte count, such as 9 for
    // "ab\0cd\nef\n", because a string made from the bare literal would end after "ab".
    const std::vector<Case> cases = {
        {"LF", "ab\ncd\n", {"ab", "cd"}},
        {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"lone CR in a file of lone CRs", "ab\rcd\r", {"ab", "cd"}},
        {"lone CR inside a line of an LF file stays", "ab\nc\rd\n", {"ab", "c\rd"}},
        {"CR LF first, then a lone CR stays", "ab\r\nc\rd\r\n", {"ab", "c\rd"}},
        {"last line without its end", "ab\ncd", {"ab", "cd"}},
        {"empty lines are lines", "\n\r\n", {"", ""}},
        {"NUL ends the text, not the line", std::string("ab\0cd\nef\n", 9), {"ab", "ef"}},
        {"NUL right before a CR LF", std::string("ab\0\r\nef\n", 8), {"ab", "ef"}},
        {"fits but for its line end (LF)", "abcd\nef\n", {"abcd", "ef"}},
        {"fits but for its line end (CR LF)", "abcd\r\nef\n", {"abcd", "ef"}},
        {"fits but for its line end (CR)", "abcd\ref\r", {"abcd", "ef"}},
        {"longer line: its rest is dropped", "abcdefgh\r\nij\n", {"abcd|long", "ij"}},
        {"text after NUL does not count to the length", std::string("ab\0cdefgh\nij\n", 13), {"ab", "ij"}},
    };
    // The limit is 4 for each case, so "abcd" is the longest line that fits, and neither LF, CR
    // nor CR LF counts towards it.
    for (const Case& c : cases) EXPECT_EQ(Lines(c.content, 4), c.lines) << c.what;
}

TEST(LineReader, StopsAtTheSizeCap)
{
    // The text has 9 bytes and the cap is 6, which is just the first two lines; the third request
    // gives the cap.
    EXPECT_EQ(Lines("ab\ncd\nef\n", 10, 6), (std::vector<std::string>{"ab", "cd", "|cap"}));
    // A file of exactly 6 bytes under a cap of 6 ends normally: only bytes beyond the cap count as
    // capped.
    EXPECT_EQ(Lines("ab\ncd\n", 10, 6), (std::vector<std::string>{"ab", "cd"}));
    // A line that never ends stops there too: /dev/zero.
    FILE* f = std::fopen("/dev/zero", "rb");
    ASSERT_NE(f, nullptr);
    LineReader reader(f, 1 << 20);
    std::string line;
    // The device gives NUL bytes without any line end, so only the cap of 1048576 bytes can stop
    // this call.
    EXPECT_EQ(reader.Next(line, 255), LineReader::LineCapped);
    EXPECT_EQ(reader.Next(line, 255), LineReader::LineCapped);
    std::fclose(f);
}

TEST(TextFile, RefusesWhatIsNotARegularFile)
{
    testutil::TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(testutil::WriteFile(dir.File("plain.txt"), "x\n"));
    struct Case {
        std::string path;
        PathKind kind;
        std::string message;
    };
    // A missing file is told by its kind alone: Open returns false but writes nothing, while the
    // directory, the FIFO and the device each get a message.
    const std::vector<Case> cases = {
        {dir.Path(), PathDirectory, "R::Load. Cannot read " + dir.Path() + ": it is a directory.\n"},
        {fifo, PathFifo, "R::Load. Cannot read " + fifo + ": it is a FIFO.\n"},
        {"/dev/zero", PathDevice, "R::Load. Cannot read /dev/zero: it is a device.\n"},
        {dir.File("missing.txt"), PathMissing, ""},
        {dir.File("plain.txt"), PathRegular, ""},
    };
    for (const Case& c : cases) {
        TextFile file;
        testutil::CaptureStream err(2);
        // An ordinary blocking open for reading waits on a FIFO that has no writer, so this row
        // would hang if Open simply tried it.
        EXPECT_EQ(file.Open(c.path.c_str(), "R::Load"), c.kind == PathRegular) << c.path;
        EXPECT_EQ(err.Text(), c.message) << c.path;
        EXPECT_EQ(file.Kind(), c.kind) << c.path;
    }
}

TEST(TextFile, ReportsTheSizeCapOnce)
{
    testutil::TempDir dir;
    const std::string name = dir.File("big.txt");
    ASSERT_TRUE(testutil::WriteFile(name, "abcdef\nabcdef\n"));
    TextFile file;
    // The file holds 14 bytes. Its first line takes 7 of them, and the second would pass the cap
    // of 8, so the first Next succeeds and the second is capped.
    ASSERT_TRUE(file.Open(name.c_str(), "R::Load", 8));
    std::string line;
    testutil::CaptureStream err(2);
    EXPECT_EQ(file.Next(line, 255), LineReader::LineRead);
    EXPECT_EQ(file.Next(line, 255), LineReader::LineCapped);
    EXPECT_EQ(file.Next(line, 255), LineReader::LineCapped);
    // Two calls were capped, yet the message is there once.
    EXPECT_EQ(err.Text(), "R::Load. File " + name + " is larger than 8 bytes; reading stopped.\n");
}

TEST(NumberList, ReadsByEitherCuttingRule)
{
    struct Case {
        const char* what;
        const char* text;
        NumberList::Cut cut;
        std::vector<double> numbers;
        bool failed;
    };
    const std::vector<Case> cases = {
        {"blank separated", " 1 2.5\t-3e2 \n", NumberList::Adjacent, {1, 2.5, -300}, false},
        {"adjacent as strtod reads them", "1-2+3", NumberList::Adjacent, {1, -2, 3}, false},
        {"stops at a word", "1 2 x 3", NumberList::Adjacent, {1, 2}, true},
        {"a token must be wholly a number", "1 2x 3", NumberList::Tokens, {1}, true},
        {"adjacent numbers are one bad token", "1-2 3", NumberList::Tokens, {}, true},
        {"runs of separators give no empty token", ",,1,,2,", NumberList::Tokens, {1, 2}, false},
        {"empty text", "", NumberList::Tokens, {}, false},
    };
    for (const Case& c : cases) {
        // The comma separates only under the Tokens rule; the Adjacent cases are cut at white
        // space or where a number ends.
        NumberList list(c.text, c.cut, c.cut == NumberList::Tokens ? ", \t\r\n" : " \t\r\n");
        std::vector<double> got;
        double v = 0;
        while (list.Real(v)) got.push_back(v);
        EXPECT_EQ(got, c.numbers) << c.what;
        // The loop above ends in the same way at the end of the text and at a bad item. Failed
        // tells them apart: false for "1-2+3" read to its end, true for "1 2 x 3".
        EXPECT_EQ(list.Failed(), c.failed) << c.what;
    }
    // Finite numbers and bounded integers refuse the others.
    NumberList finite("1 inf 2");
    double v[3] = {0, 0, 0};
    // The result is the count of numbers stored before the first refusal: 1 is taken, inf is
    // refused and the 2 behind it is not reached.
    EXPECT_EQ(finite.Finites(v, 3), 1u);
    EXPECT_TRUE(finite.Failed());
    NumberList bounded("5 70000", NumberList::Tokens);
    long n = 0;
    EXPECT_TRUE(bounded.Integer(n, -32768, 32767));
    EXPECT_EQ(n, 5);
    EXPECT_FALSE(bounded.Integer(n, -32768, 32767));
    // 70000 is above 32767, and the refused value leaves n as the call before set it.
    EXPECT_EQ(n, 5);
    NumberList huge("99999999999999999999", NumberList::Tokens);
    EXPECT_FALSE(huge.Integer(n, -2147483647L - 1, 2147483647L));
}

TEST(ReadNumber, ReadsWhatStrtodReads)
{
    struct Case {
        const char* what;
        const char* text;
        double value;
        long read; // characters read; -1: no number
        bool outOfRange;
    };
    const std::vector<Case> cases = {
        {"a number and what follows", "1.5x", 1.5, 3, false},
        {"white space before it", " \t-2e1,", -20, 6, false},
        {"hexadecimal", "0x10", 16, 4, false},
        {"an infinity", "inf)", HUGE_VAL, 3, false},
        {"a word is no number", "abc", 0, -1, false},
        {"a sign alone is no number", "-", 0, -1, false},
        {"empty text", "", 0, -1, false},
        {"beyond the range of double", "1e999", HUGE_VAL, 5, true},
    };
    for (const Case& c : cases) {
        double v = 7;
        // The flag starts as the opposite of the expected value, so a reader that did not write it
        // would fail. In the same way v starts at 7, which makes the 0 of a failed reading
        // visible.
        bool range = !c.outOfRange;
        const char* end = ReadNumber(c.text, v, &range);
        // The end pointer becomes a count from the start of the text, white space included: "
        // \t-2e1," gives 2 + 4 = 6.
        EXPECT_EQ(end == nullptr ? -1L : static_cast<long>(end - c.text), c.read) << c.what;
        EXPECT_EQ(v, c.value) << c.what;
        EXPECT_EQ(range, c.outOfRange) << c.what;
        EXPECT_EQ(LeadingNumber(c.text), c.value) << c.what;
    }
    double v = 7;
    EXPECT_EQ(ReadNumber(nullptr, v), nullptr);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(LeadingNumber(nullptr), 0);
    // Integers saturate at the limits of long, and say so.
    long n = 0;
    bool range = false;
    const char* big = "99999999999999999999 ";
    // All 20 digits are consumed although the value no longer fits, so the end lies on the blank
    // behind them.
    EXPECT_EQ(ReadInteger(big, n, &range), big + 20);
    EXPECT_EQ(n, LONG_MAX);
    EXPECT_TRUE(range);
    const char* real = "12.5";
    EXPECT_EQ(ReadInteger(real, n, &range), real + 2);
    EXPECT_EQ(n, 12);
    // The flag was left true by the call before; a reading within range has to clear it.
    EXPECT_FALSE(range);
    EXPECT_EQ(ReadInteger("x1", n), nullptr);
    EXPECT_EQ(n, 0);
}

} // namespace
