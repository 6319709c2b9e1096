/*
 * Starts the built targetpool program as a child process and compares its output streams, its exit
 * status and the files it leaves with fixed expectations. The fixture puts run and Misc side by
 * side in a temporary directory, so a program started in run finds its data at ../Misc. The list
 * tests write a pool list into Misc, run the program and look at what the pool printed and wrote.
 * A transform check follows the pool and is Bad where FftTestdata.txt is missing, so tests without
 * that file compare just the first line of standard output and the pool's part of standard error.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/util/TestUtil.h"

// Sets how many result lines the loops below expect. Standard output is compared whole there, so a
// further check in the program needs a higher count here.
const int checkCount = 2; // the pool, then the transform check

namespace {

const std::string program = std::string(DDA_BIN_DIR) + "/targetpool";

// A working directory "run" beside a data directory "Misc", as the build
// tree lays them out.
class Targetpool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both must exist before a test body runs: the list is written straight into Misc, and run
        // is the child's working directory.
        std::filesystem::create_directories(Misc());
        std::filesystem::create_directories(Run());
    }
    std::string Run() const { return dir.File("run"); }
    std::string Misc() const { return dir.File("Misc"); }
    std::string Data(const std::string& name) const { return Misc() + "/" + name; }
    // Replaces the list in Misc on each call, while other files there stay from call to call. The
    // write is checked with EXPECT_TRUE because the ASSERT macros need a function that returns
    // void.
    testutil::ProcessResult RunWithList(const std::string& list, const std::vector<std::string>& args = {})
    {
        EXPECT_TRUE(testutil::WriteFile(Data("TestList.txt"), list));
        return testutil::RunProcess(program, args, Run());
    }
    // The pool program's part of standard error, up to its final line.
    static std::string PoolLines(const std::string& err)
    {
        // The text searched for is 12 characters long, hence end + 12 keeps it and its line end.
        // When it is missing the whole text comes back, so a failing comparison shows all that was
        // printed.
        const size_t end = err.find(" passed Ok.\n");
        return end == std::string::npos ? err : err.substr(0, end + 12);
    }

    testutil::TempDir dir;
};

TEST_F(Targetpool, WithoutDataDirectoryEveryCheckIsBad)
{
    // From a/b the program looks for a/Misc. Running in run would not do, since SetUp has already
    // made the Misc beside it.
    const std::string nowhere = dir.File("a/b");
    std::filesystem::create_directories(nowhere);
    ASSERT_FALSE(testutil::FileExists(dir.File("a/Misc")));
    const testutil::ProcessResult r = testutil::RunProcess(program, {}, nowhere);
    std::string expected;
    // The number is padded to two places, so check 0 gives "Test # 0 finished Bad".
    for (int i = 0; i < checkCount; ++i)
        expected += "Test #" + std::string(i < 10 ? " " : "") + std::to_string(i) + " finished Bad\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 1);
    // Each check names the file it could not open, and why.
    EXPECT_EQ(r.err, "TestParser. Cannot open pool list ../Misc/TestList.txt: No such file or directory.\n"
                     "TestGpfaftFftEngine - Cannot open ../Misc/FftTestdata.txt: No such file or directory.\n");
}

// An entry that does not parse, or whose files cannot be written, makes the
// exit status 1 (the pool's lines stay as they are).
TEST_F(Targetpool, AFailingEntryMakesTheExitStatusOne)
{
    // With its data in place the transform check is Ok in all rows, so a status of 1 can come from
    // the pool alone.
    std::filesystem::copy_file(std::string(DDA_DATA_DIR) + "/FftTestdata.txt", Data("FftTestdata.txt"));
    struct Row {
        const char* list;
        const char* out;
        int status;
        const char* why;
    };
    // The second row shows that the line and the status are separate: the misspelt Elipsoid leaves
    // the pool's line at Ok but turns the status to 1. In the third row the directory nodir does
    // not exist, so writing fails and the line itself becomes Bad.
    const std::vector<Row> rows = {
        {"Brick(z,2,2,2,0); b.out\n", "Test # 0 finished Ok\n", 0, "every entry built and written"},
        {"Elipsoid(z,2,2,2,0); e.out\nBrick(z,2,2,2,0); b.out\n", "Test # 0 finished Ok\n", 1,
         "an entry that does not parse"},
        {"Brick(z,2,2,2,0); nodir/b.out\n", "Test # 0 finished Bad\n", 1, "an entry whose files cannot be written"},
    };
    for (const Row& row : rows) {
        const testutil::ProcessResult r = RunWithList(row.list);
        EXPECT_EQ(r.out, row.out + std::string("Test # 1 finished Ok\n")) << row.why;
        EXPECT_EQ(r.status, row.status) << row.why;
    }
}

TEST_F(Targetpool, Help)
{
    const testutil::ProcessResult r = testutil::RunProcess(program, {"--help"}, Run());
    EXPECT_EQ(r.status, 0);
    // Searching backwards from position 0 can match at the start only, which makes this a prefix
    // test.
    EXPECT_EQ(r.out.rfind("Usage: targetpool [DATA_DIRECTORY]", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST_F(Targetpool, BuildsSavesAndExportsAnEntry)
{
    const testutil::ProcessResult r = RunWithList("Ellipsoid(z,2,2,2,0); ell.out and the rest is ignored\n");
    // The expected line is 21 characters long. The transform check's line after it is left out, as
    // its data is not copied here.
    EXPECT_EQ(r.out.substr(0, 21), "Test # 0 finished Ok\n");
    // The 33 dipoles are the lattice points with x*x + y*y + z*z up to 4: 1 + 6 + 12 + 8 + 6 for
    // the sums 0 to 4.
    EXPECT_EQ(PoolLines(r.err), "There are 1 tests in a pool.\n"
                                "Target = Ellipsoid(z,2,2,2,0); started.\n"
                                "Ellipsoid\n"
                                "Create = Ok\n"
                                "ConstructTarget::Build. Started.\n"
                                "ConstructTarget::Build. Target consist of 33 dipoles.\n"
                                "Target built Ok\n"
                                "Target saved Ok\n"
                                "Target saved as Vtr Ok\n"
                                "There were 1 tests in pool. 1 passed Ok.\n");
    // The shape file shows the points as scanned, with the default lattice vectors.
    EXPECT_TRUE(testutil::MatchesGolden(testutil::ReadFile(Data("ell.out")), "construct/pool_ell.out"));
    for (const char* f : {"ell_1.vtr", "ell.pvd", "ell.Axes_1.vtr", "ell.Axes.pvd"})
        EXPECT_TRUE(testutil::FileExists(Data(f))) << f;
    // Output names are taken relative to the data directory, not to the directory the program was
    // started in.
    EXPECT_FALSE(testutil::FileExists(Run() + "/ell.out"));
}

TEST_F(Targetpool, ListRules)
{
    const testutil::ProcessResult r = RunWithList("# a comment\n"
                                                  "   Brick(z,0,0,0,0);   one.dat   \n"
                                                  "Brick(z,0,0,0,0) no output name\n"
                                                  "Brick(z,0,0,0,0);\n"
                                                  "# another comment\n"
                                                  "Sphere(z,1,1,1,0); sphere.out\n"
                                                  "Brick(z,2,0,0,0) OR Brick(z,0,2,0,0); cross\n"
                                                  "@ the list ends here\n"
                                                  "Brick(z,0,0,0,0); after.out\n");
    // The skip messages stand before the count, so the list is read to its end before the first
    // target is started. Their line numbers include comment lines. Sphere is counted as an entry
    // but not as passed, which gives 3 and 2. The cross has 5 dipoles because a side of 2 spans 3
    // lattice points and the two bars share one: 3 + 3 - 1.
    EXPECT_EQ(PoolLines(r.err), "TestParser. Line 3 has no output file name; skipped.\n"
                                "TestParser. Line 4 has no output file name; skipped.\n"
                                "There are 3 tests in a pool.\n"
                                "Target = Brick(z,0,0,0,0); started.\n"
                                "Brick\n"
                                "Create = Ok\n"
                                "ConstructTarget::Build. Started.\n"
                                "ConstructTarget::Build. Target consist of 1 dipoles.\n"
                                "Target built Ok\n"
                                "Target saved Ok\n"
                                "Target saved as Vtr Ok\n"
                                "Target = Sphere(z,1,1,1,0); started.\n"
                                "Error: Invalid keyword Sphere\n"
                                "Create = Bad\n"
                                "Target = Brick(z,2,0,0,0) OR Brick(z,0,2,0,0); started.\n"
                                "Brick\n"
                                "Brick\n"
                                "OR\n"
                                "Create = Ok\n"
                                "ConstructTarget::Build. Started.\n"
                                "ConstructTarget::Build. Target consist of 5 dipoles.\n"
                                "Target built Ok\n"
                                "Target saved Ok\n"
                                "Target saved as Vtr Ok\n"
                                "There were 3 tests in pool. 2 passed Ok.\n");
    EXPECT_EQ(r.out.substr(0, 21), "Test # 0 finished Ok\n");
    // The series is named by the output name up to its first dot, or all of it.
    for (const std::string& f : {std::string("one.dat"), std::string("cross")})
        EXPECT_TRUE(testutil::FileExists(Data(f))) << f;
    for (const std::string& base : {std::string("one"), std::string("cross")})
        for (const char* suffix : {"_1.vtr", ".pvd", ".Axes_1.vtr", ".Axes.pvd"})
            EXPECT_TRUE(testutil::FileExists(Data(base + suffix))) << base << suffix;
    // A string that does not parse writes nothing; nothing after '@' is read.
    for (const char* f : {"sphere.out", "sphere_1.vtr", "sphere.pvd", "after.out"})
        EXPECT_FALSE(testutil::FileExists(Data(f))) << f;
}

TEST_F(Targetpool, ShortLinesEndTheList)
{
    struct Row {
        const char* list;
        const char* err;
    };
    // An empty line or a lone # ends the list, unlike a # with text after it, so the Brick behind
    // it is not counted. An empty pool is still Ok, as 0 of 0 entries passed.
    const std::vector<Row> rows = {
        {"\nBrick(z,0,0,0,0); a.out\n", "There are 0 tests in a pool.\nThere were 0 tests in pool. 0 passed Ok.\n"},
        {"#\nBrick(z,0,0,0,0); a.out\n", "There are 0 tests in a pool.\nThere were 0 tests in pool. 0 passed Ok.\n"},
        {"", "There are 0 tests in a pool.\nThere were 0 tests in pool. 0 passed Ok.\n"},
    };
    for (const Row& row : rows) {
        const testutil::ProcessResult r = RunWithList(row.list);
        EXPECT_EQ(PoolLines(r.err), row.err) << row.list;
        EXPECT_EQ(r.out.substr(0, 21), "Test # 0 finished Ok\n") << row.list;
        EXPECT_FALSE(testutil::FileExists(Data("a.out")));
    }
}

TEST_F(Targetpool, ALineBeyondTheLimitIsSkipped)
{
    // Grows from 16 characters in steps of 20 to 316. The construction stays a valid one, so its
    // length is the sole reason to reject it.
    std::string longLine = "Brick(z,0,0,0,0)";
    while (longLine.size() < 300) longLine += " OR Brick(z,0,0,0,0)";
    std::string exact = "Brick(z,0,0,0,0); exact.out";
    // Pads with blanks to the limit; they are not part of the name, so the file is still
    // exact.out.
    exact.resize(255, ' ');
    const testutil::ProcessResult r =
        RunWithList(longLine + "; long.out\n" + exact + "\nBrick(z,0,0,0,0); short.out\n" + exact);
    // The two lines have 59 and 29 characters, 88 together. A count of 3 also shows that the tail
    // of the long line was not taken for an entry of its own.
    EXPECT_EQ(PoolLines(r.err).substr(0, 88), "TestParser. Line 1 is longer than 255 characters; skipped.\n"
                                              "There are 3 tests in a pool.\n");
    EXPECT_TRUE(testutil::FileExists(Data("short.out")));
    // A line of exactly 255 characters is whole, also as the last line without a line end.
    EXPECT_TRUE(testutil::FileExists(Data("exact.out")));
    EXPECT_FALSE(testutil::FileExists(Data("long.out")));
}

TEST_F(Targetpool, AnArgumentNamesTheDataDirectory)
{
    testutil::TempDir other;
    ASSERT_TRUE(testutil::WriteFile(other.File("TestList.txt"), "Brick(z,0,0,0,0); b.out\n"));
    // The directory must work with and without a closing slash.
    for (const std::string& arg : {other.Path(), other.Path() + "/"}) {
        const testutil::ProcessResult r = testutil::RunProcess(program, {arg}, dir.Path());
        EXPECT_EQ(r.out.substr(0, 21), "Test # 0 finished Ok\n") << arg;
        EXPECT_TRUE(testutil::FileExists(other.File("b.out"))) << arg;
        EXPECT_TRUE(testutil::FileExists(other.File("b.pvd"))) << arg;
        // Removed so that the second pass has to write b.out itself.
        std::filesystem::remove(other.File("b.out"));
    }
    // A second argument is refused before any check runs: standard output stays empty, and the
    // usage line names the program by the path it was started with.
    const testutil::ProcessResult r = testutil::RunProcess(program, {other.Path(), "more"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Usage: " + program + " [data directory]\n");
}

// The shipped pool list, on a copy of the build tree's data directory: every
// entry builds, every check is Ok.
TEST_F(Targetpool, TheShippedPoolBuildsWhole)
{
    const std::string shipped = DDA_DATA_DIR;
    ASSERT_TRUE(testutil::FileExists(shipped + "/TestList.txt"));
    // The program writes its results beside the list, so it works on a copy and the build tree
    // keeps its files. The target directory already exists from SetUp.
    std::filesystem::copy(shipped, Misc(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const testutil::ProcessResult r = testutil::RunProcess(program, {}, Run());
    const std::string pool = PoolLines(r.err);
    const size_t n = pool.find("There are ");
    // Must stop the test here, since the number is read from n + 10, just behind the 10 characters
    // of "There are ".
    ASSERT_NE(n, std::string::npos) << r.err;
    const int count = std::stoi(pool.substr(n + 10));
    EXPECT_GT(count, 10);
    // The closing line has to repeat the opening count twice, so an entry that was read but did
    // not pass is noticed.
    EXPECT_NE(
        pool.find("There were " + std::to_string(count) + " tests in pool. " + std::to_string(count) + " passed Ok.\n"),
        std::string::npos)
        << pool;
    EXPECT_EQ(pool.find("Bad"), std::string::npos) << pool;
    std::string expected;
    for (int i = 0; i < checkCount; ++i)
        expected += "Test #" + std::string(i < 10 ? " " : "") + std::to_string(i) + " finished Ok\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
}

} // namespace
