// The transform check of the pool program: reading the data set, the two
// dumps, and the failures of a short or damaged data file.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/ArrayF.h"
#include "fftkit/AbstractFftEngine.h"
#include "targetpool/Tests/TestGpfaftFftEngine.h"
#include "tests/util/TestUtil.h"

namespace {

// 32 x 64 x 64 gives 131072 lines, one for each element; the loops in DataFile, the dump sizes and
// the line numbers in the expected messages all rest on these extents.
const int lineCount = 32 * 64 * 64;

// One element in fixed columns: the indices at offsets 0 to 11, the real part at 12 to 36, the
// imaginary part at 37 to 61 and the line end at 62. The tests below cut and patch text by these
// offsets, so a change of the format must be carried through to them.
std::string DataLine(int x, int y, int z, double re, double im)
{
    // 62 columns, the line end and the terminator take 64 of the 80 bytes; snprintf would cut a
    // longer line instead of overrunning the buffer.
    char line[80];
    std::snprintf(line, sizeof(line), "%4d%4d%4d%25.16e%25.16e\n", x, y, z, re, im);
    return line;
}

// A data file with the given value at the origin and `rest` elsewhere.
std::string DataFile(double origin, double rest)
{
    std::string text;
    text.reserve(lineCount * 63);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 64; ++y)
            for (int z = 0; z < 64; ++z) text += DataLine(x, y, z, (x | y | z) == 0 ? origin : rest, 0.0);
    return text;
}

// The dump lines after the label, split into fields.
struct DumpLine {
    int x, y, z;
    double re, im;
};
// Takes the first line as the label, with its line end, and the following lines as elements. A
// file that cannot be opened gives an empty vector and leaves the label as it was, so callers
// check the size before they use an index.
std::vector<DumpLine> ReadDump(const std::string& path, std::string& label)
{
    std::vector<DumpLine> lines;
    FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return lines;
    char buffer[256];
    if (std::fgets(buffer, sizeof(buffer), f) != nullptr) label = buffer;
    DumpLine l;
    // The first line that does not give all five fields ends the reading without an error. The
    // empty line that closes a dump does this, and so would a damaged line, which then shows up as
    // too small a count.
    while (std::fgets(buffer, sizeof(buffer), f) != nullptr &&
           std::sscanf(buffer, "%4d%4d%4d%lf%lf", &l.x, &l.y, &l.z, &l.re, &l.im) == 5)
        lines.push_back(l);
    std::fclose(f);
    return lines;
}

class TransformCheckTest : public testing::Test {
protected:
    // Kill runs on both sides of each test of this fixture; gtest calls TearDown even when an
    // ASSERT has left the test body early.
    void SetUp() override { AbstractFftEngine::Kill(); }
    void TearDown() override { AbstractFftEngine::Kill(); }
    // The check puts the file name directly behind the prefix, so the slash has to be part of it.
    std::string Prefix() const { return dir.Path() + "/"; }
    testutil::TempDir dir;
};

// Checks PrintTest alone against a literal text. The two set elements lie at unlike indices, and z
// has another extent than x and y, so swapped axes would move their lines: (0, 1, 0) must be the
// fourth element and (1, 0, 2) the ninth.
TEST(PrintTestTest, WritesTheLabelTheLinesZFastestAndAnEmptyLine)
{
    Array3F<Complex> a;
    ASSERT_NE(a.Dimension(2, 2, 3), nullptr);
    a.Value(1, 0, 2).set(1.5, -0.25);
    // The values set here are exact in binary (the first is -1/1024), so their 17 printed digits
    // do not depend on rounding.
    a.Value(0, 1, 0).set(-0.0009765625, 123456789.0);
    testutil::TempDir dir;
    FILE* f = std::fopen(dir.File("d.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    PrintTest(f, "Label", a, 2, 2, 3);
    // Closing flushes the stream; the text is read back by name further down.
    std::fclose(f);
    const std::string z = "   0.0000000000000000e+00   0.0000000000000000e+00\n";
    const std::string expected = "Label\n"
                                 "   0   0   0" +
                                 z + "   0   0   1" + z + "   0   0   2" + z +
                                 "   0   1   0  -9.7656250000000000e-04   1.2345678900000000e+08\n"
                                 "   0   1   1" +
                                 z + "   0   1   2" + z + "   1   0   0" + z + "   1   0   1" + z +
                                 "   1   0   2   1.5000000000000000e+00  -2.5000000000000000e-01\n"
                                 "   1   1   0" +
                                 z + "   1   1   1" + z + "   1   1   2" + z + "\n";
    EXPECT_TRUE(testutil::SameText(testutil::ReadFile(dir.File("d.txt")), expected));
}

// With a single 1 at the origin every exponential in the sum is 1, so each output value is exactly
// 1 + 0i and can be compared without a tolerance.
TEST_F(TransformCheckTest, UnitImpulseGivesAllOnes)
{
    ASSERT_TRUE(testutil::WriteFile(dir.File("FftTestdata.txt"), DataFile(1.0, 0.0)));
    ASSERT_TRUE(TestGpfaftFftEngine(Prefix().c_str()));
    std::string label;
    const std::vector<DumpLine> in = ReadDump(dir.File("in.txt"), label);
    EXPECT_EQ(label, "Input\n");
    ASSERT_EQ(in.size(), static_cast<size_t>(lineCount));
    // The label still holds "Input\n" here, so an output dump that could not be opened fails the
    // next check too.
    const std::vector<DumpLine> ou = ReadDump(dir.File("ou.txt"), label);
    EXPECT_EQ(label, "Output\n");
    ASSERT_EQ(ou.size(), static_cast<size_t>(lineCount));
    for (const DumpLine& l : ou) {
        // ASSERT stops at the first wrong element, where EXPECT could report all 131072 of them.
        ASSERT_EQ(l.re, 1.0) << l.x << " " << l.y << " " << l.z;
        ASSERT_EQ(l.im, 0.0);
    }
    // Every dump ends with an empty line.
    const std::string text = testutil::ReadFile(dir.File("ou.txt"));
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

// The reverse of the impulse: equal values add up to their count, 131072, at the origin and cancel
// elsewhere. Rounding may leave a remainder, so the bound is 1e-7, about 8e-13 of the sum.
TEST_F(TransformCheckTest, ConstantGivesTheCountAtTheOrigin)
{
    ASSERT_TRUE(testutil::WriteFile(dir.File("FftTestdata.txt"), DataFile(1.0, 1.0)));
    ASSERT_TRUE(TestGpfaftFftEngine(Prefix().c_str()));
    std::string label;
    const std::vector<DumpLine> ou = ReadDump(dir.File("ou.txt"), label);
    ASSERT_EQ(ou.size(), static_cast<size_t>(lineCount));
    EXPECT_NEAR(ou[0].re, 131072.0, 1e-7);
    double rest = 0;
    for (size_t i = 1; i < ou.size(); ++i) rest = std::fmax(rest, std::fabs(ou[i].re) + std::fabs(ou[i].im));
    EXPECT_LE(rest, 1e-7);
}

// The input dump has the line format of the data file. Without its label it must be accepted as
// data, closing empty line included, and give the same dump again byte for byte, which needs
// digits enough to restore each double.
TEST_F(TransformCheckTest, AnInputDumpWithoutItsLabelIsData)
{
    ASSERT_TRUE(testutil::WriteFile(dir.File("FftTestdata.txt"), DataFile(2.5, -0.5)));
    ASSERT_TRUE(TestGpfaftFftEngine(Prefix().c_str()));
    const std::string in = testutil::ReadFile(dir.File("in.txt"));
    ASSERT_TRUE(testutil::WriteFile(dir.File("FftTestdata.txt"), in.substr(in.find('\n') + 1)));
    ASSERT_TRUE(TestGpfaftFftEngine(Prefix().c_str()));
    EXPECT_EQ(testutil::ReadFile(dir.File("in.txt")), in);
}

TEST_F(TransformCheckTest, TheShippedDataAgreesWithTheCompareProgram)
{
    // The data is copied to the temporary directory because the dumps are written next to it.
    const std::string data = testutil::ReadFile(std::string(DDA_DATA_DIR) + "/FftTestdata.txt");
    ASSERT_EQ(std::count(data.begin(), data.end(), '\n'), lineCount);
    ASSERT_TRUE(testutil::WriteFile(dir.File("FftTestdata.txt"), data));
    ASSERT_TRUE(TestGpfaftFftEngine(Prefix().c_str()));
    const std::string compare = std::string(DDA_BIN_DIR) + "/fftcompare";
    testutil::ProcessResult r = testutil::RunProcess(compare, {"in.txt", "ou.txt"}, dir.Path());
    // The compare program's status is 0 for Ok, 1 for Bad and 2 when it cannot compare at all.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("32 x 64 x 64: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": Ok\n"), std::string::npos) << r.out;
    // NaN in either dump is Bad, whatever the other values (fmax would drop it).
    for (const char* name : {"in.txt", "ou.txt"}) {
        std::string dump = testutil::ReadFile(dir.File(name));
        // Skips the label and the first element, which gives the start of the second element's
        // line. Offset 37 in it is the imaginary part; 22 blanks and "nan" fill its 25 columns, so
        // the rest stays in place.
        const size_t second = dump.find('\n', dump.find('\n') + 1) + 1;
        dump.replace(second + 37, 25, std::string(22, ' ') + "nan");
        // The damaged pair goes to a directory of its own, so the next round and the checks after
        // the loop start from the intact dumps.
        testutil::TempDir other;
        ASSERT_TRUE(testutil::WriteFile(other.File("in.txt"), testutil::ReadFile(dir.File("in.txt"))));
        ASSERT_TRUE(testutil::WriteFile(other.File("ou.txt"), testutil::ReadFile(dir.File("ou.txt"))));
        ASSERT_TRUE(testutil::WriteFile(other.File(name), dump));
        r = testutil::RunProcess(compare, {"in.txt", "ou.txt"}, other.Path());
        EXPECT_EQ(r.status, 1) << name << r.out << r.err;
        EXPECT_NE(r.out.find(": Bad\n"), std::string::npos) << name << r.out;
    }
    // A single changed value in the output is found.
    std::string ou = testutil::ReadFile(dir.File("ou.txt"));
    const size_t at = ou.find('\n', ou.find('\n') + 1) + 1 + 12; // real part of the second element
    // Offset 12 of a line made by DataLine is its real part, so this puts 1000 in exactly the same
    // 25 columns.
    ou.replace(at, 25, DataLine(0, 0, 0, 1e3, 0).substr(12, 25));
    ASSERT_TRUE(testutil::WriteFile(dir.File("ou.txt"), ou));
    r = testutil::RunProcess(compare, {"in.txt", "ou.txt"}, dir.Path());
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(": Bad\n"), std::string::npos) << r.out;
    r = testutil::RunProcess(compare, {"in.txt", "missing.txt"}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "fftcompare: Cannot open file missing.txt.\n");
    // A tolerance that is not a number is refused, not taken as 0.
    r = testutil::RunProcess(compare, {"in.txt", "ou.txt", "1e-9x"}, dir.Path());
    // Status 2 sets the refusal apart from a comparison that ran and found the dumps Bad, which is
    // status 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "fftcompare: the tolerance 1e-9x is not a number of at least 0.\n");
}

// A pool directory of one's own often lacks the data: the check says so.
TEST_F(TransformCheckTest, MissingDataIsBadWithTheFileNamed)
{
    // Captures descriptor 2, standard error, and so must exist before the call that writes the
    // message.
    testutil::CaptureStream err(2);
    EXPECT_FALSE(TestGpfaftFftEngine(Prefix().c_str()));
    EXPECT_EQ(err.Text(),
              "TestGpfaftFftEngine - Cannot open " + Prefix() + "FftTestdata.txt: No such file or directory.\n");
    // The data is read before the input dump is opened, so a failed read leaves no dump behind.
    EXPECT_FALSE(testutil::FileExists(dir.File("in.txt")));
}

TEST_F(TransformCheckTest, DamagedDataIsBadWithTheLineNamed)
{
    const std::string good = DataFile(1.0, 0.0);
    const size_t lineLength = 62 + 1;
    auto withLine = [&](int number, const std::string& line) {
        std::string text = good;
        text.replace((number - 1) * lineLength, lineLength, line);
        return text;
    };
    struct Row {
        std::string data;
        std::string message;
    };
    // The bad indices lie just outside the range (32, 64 and -1), and damage in the last line
    // shows that the checks reach the end of the file. The rows with NaN and infinity keep the
    // right indices for their line, so only the value can be the cause.
    const std::vector<Row> rows = {
        {good.substr(0, 1000 * lineLength), "TestGpfaftFftEngine - FftTestdata.txt ends before line 1001 of 131072.\n"},
        {"", "TestGpfaftFftEngine - FftTestdata.txt ends before line 1 of 131072.\n"},
        {withLine(5, "   0   0   x" + std::string(50, ' ') + "\n"),
         "TestGpfaftFftEngine - Cannot read line 5 of FftTestdata.txt.\n"},
        {withLine(6, "   0   0   5\n"), "TestGpfaftFftEngine - Cannot read line 6 of FftTestdata.txt.\n"},
        {withLine(7, std::string(300, '1') + "\n"), "TestGpfaftFftEngine - Cannot read line 7 of FftTestdata.txt.\n"},
        {withLine(8, DataLine(32, 0, 0, 1, 1)),
         "TestGpfaftFftEngine - Indices 32 0 0 out of range in line 8 of FftTestdata.txt.\n"},
        {withLine(9, DataLine(0, 64, 0, 1, 1)),
         "TestGpfaftFftEngine - Indices 0 64 0 out of range in line 9 of FftTestdata.txt.\n"},
        {withLine(10, DataLine(0, 0, -1, 1, 1)),
         "TestGpfaftFftEngine - Indices 0 0 -1 out of range in line 10 of FftTestdata.txt.\n"},
        {withLine(131072, DataLine(31, 63, 64, 1, 1)),
         "TestGpfaftFftEngine - Indices 31 63 64 out of range in line 131072 of FftTestdata.txt.\n"},
        // One NaN or infinity would make every output value NaN and pass unseen.
        {withLine(11, DataLine(0, 0, 10, NAN, 0)),
         "TestGpfaftFftEngine - Line 11 of FftTestdata.txt holds a value that is not finite.\n"},
        {withLine(12, DataLine(0, 0, 11, 0, -INFINITY)),
         "TestGpfaftFftEngine - Line 12 of FftTestdata.txt holds a value that is not finite.\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        ASSERT_TRUE(testutil::WriteFile(dir.File("FftTestdata.txt"), r.data));
        // A dump left in the directory would make the last check of this loop fail for the wrong
        // reason.
        std::remove(dir.File("in.txt").c_str());
        testutil::CaptureStream err(2);
        EXPECT_FALSE(TestGpfaftFftEngine(Prefix().c_str()));
        // Compares the whole text, so the check must stop at the first fault with one message.
        EXPECT_EQ(err.Text(), r.message);
        EXPECT_FALSE(testutil::FileExists(dir.File("in.txt")));
    }
}

// Cut anywhere, a data file either still gives every line or is Bad with a
// message; it never reads past what it has or writes outside the array.
TEST_F(TransformCheckTest, EveryCutOfTheDataIsSafe)
{
    const std::string good = DataFile(1.0, 0.0);
    const size_t lineLength = 62 + 1;
    std::vector<size_t> cuts;
    // 190 cuts, from the empty file to three whole lines; all of them must fail, even those at a
    // line end, because lines are missing.
    for (size_t c = 0; c <= 3 * lineLength; ++c) cuts.push_back(c); // every cut of the first lines
    // The last line: without it, within its indices, at the start of its
    // values, within them, without its line end.
    for (size_t back : {lineLength + 1, lineLength, size_t(51), size_t(50), size_t(26), size_t(1)})
        cuts.push_back(good.size() - back);
    for (size_t c : cuts) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(testutil::WriteFile(dir.File("FftTestdata.txt"), good.substr(0, c)));
        testutil::CaptureStream err(2);
        // For the last line the border lies between two cuts: 51 characters short leaves its 12
        // index columns alone and is Bad, 50 short leaves one column more and is read.
        const bool ok = TestGpfaftFftEngine(Prefix().c_str());
        const std::string text = err.Text();
        // Only the last line may lose its line end or digits of its values
        // and still be read; without its value columns it is unreadable.
        EXPECT_EQ(ok, c >= good.size() - 50);
        // Success must be silent and failure must not be; the next check also wants the message to
        // begin with the function's name.
        EXPECT_EQ(ok, text.empty()) << text;
        EXPECT_EQ(text.find("TestGpfaftFftEngine - "), ok ? std::string::npos : 0u) << text;
    }
}

// Blocks each dump in turn, first in.txt and then ou.txt, while the data itself is good.
TEST_F(TransformCheckTest, UnwritableDumpsAreBadWithAMessage)
{
    ASSERT_TRUE(testutil::WriteFile(dir.File("FftTestdata.txt"), DataFile(1.0, 0.0)));
    // A directory in the place of a dump cannot be opened for writing.
    ASSERT_EQ(std::system(("mkdir " + dir.File("in.txt")).c_str()), 0);
    {
        // The inner block ends this capture before the shell command and the second capture below.
        testutil::CaptureStream err(2);
        EXPECT_FALSE(TestGpfaftFftEngine(Prefix().c_str()));
        EXPECT_EQ(err.Text(), "TestGpfaftFftEngine - Cannot open in.txt file: Is a directory.\n");
    }
    // The && makes the status 0 only if both commands succeed, so in.txt is free again before the
    // second run.
    ASSERT_EQ(std::system(("rmdir " + dir.File("in.txt") + " && mkdir " + dir.File("ou.txt")).c_str()), 0);
    testutil::CaptureStream err(2);
    EXPECT_FALSE(TestGpfaftFftEngine(Prefix().c_str()));
    EXPECT_EQ(err.Text(), "TestGpfaftFftEngine - Cannot open on.txt file: Is a directory.\n");
    // The directory of this name was removed above, so what exists now was written by the second
    // run: the input dump comes before the output dump is opened.
    EXPECT_TRUE(testutil::FileExists(dir.File("in.txt")));
}

} // namespace
