// ddatarget aggregate as a process: the sphere file the Aggregate figure
// reads (or x y z r lines), the statistics, the built target, refusals.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/util/TestUtil.h"

namespace {

const std::string program = std::string(DDA_BIN_DIR) + "/ddatarget";

testutil::ProcessResult Ddatarget(const std::vector<std::string>& args)
{
    return testutil::RunProcess(program, args, ".");
}

// The line ends are dropped, and a final newline adds no empty line, so the sizes checked below
// are counts of real lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(AggregateCommand, WritesTheSphereFileAndItsStatistics)
{
    const testutil::ProcessResult r = Ddatarget({"aggregate", "30", "--seed", "7", "--composition", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Five heading lines and one line for each of the 30 spheres.
    ASSERT_EQ(lines.size(), 35u);
    EXPECT_EQ(lines[0], "30 = number of spheres");
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix. The value after "Rg" is left open.
    EXPECT_EQ(lines[1].rfind("fractal aggregate by cluster-cluster aggregation: N 30, Df 1.8, kf 1.3, a 1, touching, "
                             "seed 7; Rg ",
                             0),
              0u)
        << lines[1];
    EXPECT_EQ(lines[2], "1 0 0 = a1");
    EXPECT_EQ(lines[3], "0 1 0 = a2");
    EXPECT_EQ(lines[4], "x y z radius composition");
    std::istringstream sphere(lines[5]);
    double x, y, z, radius;
    int mx, my, mz;
    ASSERT_TRUE(sphere >> x >> y >> z >> radius >> mx >> my >> mz);
    EXPECT_EQ(radius, 1.0);
    // One number for three columns: 222 means that each of the three composition indices is the 2
    // asked for.
    EXPECT_EQ(mx * 100 + my * 10 + mz, 222);
    std::string rest;
    EXPECT_FALSE(sphere >> rest) << "no angle columns";
    const std::vector<std::string> report = Lines(r.err);
    ASSERT_EQ(report.size(), 4u) << r.err;
    EXPECT_EQ(report[0], "seed         7");
    EXPECT_EQ(report[1], "monomers     30");
    EXPECT_EQ(report[3], "fitted       Df 1.8000, kf 1.3000");

    // The same seed repeats the file; the plain list has the same spheres.
    const testutil::ProcessResult again = Ddatarget({"aggregate", "30", "--seed", "7", "--composition", "2", "-q"});
    // The repeated run adds -q, which must silence the statistics without touching the file.
    EXPECT_EQ(again.out, r.out);
    EXPECT_EQ(again.err, "");
    const testutil::ProcessResult plain = Ddatarget({"aggregate", "30", "--seed", "7", "--format", "xyzr", "-q"});
    const std::vector<std::string> xyzr = Lines(plain.out);
    ASSERT_EQ(xyzr.size(), 30u);
    // The plain run was given no composition, so its line lacks the three indices. With them added
    // it must equal the first sphere line character for character, which also shows that the
    // format does not change the spheres grown.
    EXPECT_EQ(xyzr[0] + " 2 2 2", lines[5]);
}

// The built target is the Aggregate figure's build of the file at the
// scale asked, isotropic (no orientations), with its face-connected parts
// reported.
TEST(AggregateCommand, BuildsTheTargetAtTheDipolesPerDiameterAsked)
{
    testutil::TempDir dir;
    const std::string spheres = dir.File("soot.agg"), built = dir.File("soot.out"), direct = dir.File("direct.out");
    const testutil::ProcessResult r = Ddatarget({"aggregate", "40", "--seed", "11", "--radius", "2", "-o", spheres,
                                                 "--build", built, "--dipoles-per-diameter", "6"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("dipoles per monomer diameter  6\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" face-connected\n"), std::string::npos) << r.err;
    // A radius of 2 makes the diameter 4, and 6 dipoles across it are 6 / 4 = 1.5 per unit of
    // length. That is the scale to give the figure for the same target.
    const testutil::ProcessResult b = Ddatarget({"build", "Aggregate(1.5," + spheres + ");", "-o", direct, "-q"});
    ASSERT_EQ(b.status, 0) << b.err;
    std::vector<std::string> mine = Lines(testutil::ReadFile(built)), theirs = Lines(testutil::ReadFile(direct));
    // A shape file has seven heading lines, so more than seven means that at least one dipole was
    // written. Two empty targets would otherwise agree with each other.
    ASSERT_GT(mine.size(), 7u);
    ASSERT_EQ(mine.size(), theirs.size());
    EXPECT_EQ(mine[0].rfind(">fractal aggregate by cluster-cluster aggregation: N 40, Df 1.8, kf 1.3, a 2,", 0), 0u);
    // The comparison starts at 1 because the first lines differ by design: the aggregate command
    // heads its file with the description of the aggregate, the build command with the
    // construction string.
    for (size_t i = 1; i < mine.size(); ++i) ASSERT_EQ(mine[i], theirs[i]) << i;
    const testutil::ProcessResult info = Ddatarget({"info", "Aggregate(1.5," + spheres + ");"});
    // The sphere file was written without a composition option, and the figure read from it has to
    // count as isotropic.
    EXPECT_NE(info.out.find("isotropy     isotropic\n"), std::string::npos) << info.out;
}

TEST(AggregateCommand, RefusesWhatItCannotGrow)
{
    // Status 1 stands for values that were understood but cannot be grown, status 2 for a command
    // line that is wrong in itself. In the first row the growing function explains the reason and
    // the program adds its own line after it.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } rows[] = {
        {{"aggregate", "30", "--df", "3.2"},
         1,
         "GrowFractalAggregate. The fractal dimension must lie in 1 to 3.\nddatarget: no aggregate was grown.\n"},
        {{"aggregate", "30", "--seed", "-1"},
         2,
         "ddatarget: --seed -1 is not a whole number from 0 to 18446744073709551615.\n"},
        {{"aggregate", "30", "--build", "x.out"}, 2, "ddatarget: --build needs --dipoles-per-diameter.\n"},
        {{"aggregate", "30", "--vtk", "x"}, 2, "ddatarget: --vtk needs --build.\n"},
    };
    for (const auto& row : rows) {
        const testutil::ProcessResult r = Ddatarget(row.args);
        // Each row has at least three arguments, so the third can serve as the label; a new row
        // must keep to that.
        EXPECT_EQ(r.status, row.status) << row.args[2];
        EXPECT_EQ(r.err, row.err) << row.args[2];
        EXPECT_EQ(r.out, "") << row.args[2];
    }
}

} // namespace
