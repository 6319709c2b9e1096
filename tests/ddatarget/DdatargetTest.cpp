/*
 * Runs the built ddatarget program as a child process and compares its exit status, standard
 * output, standard error and written files with exact expectations. Most tests go through the
 * Ddatarget helper, which waits for the program to end; the interrupt test starts the process
 * itself because it must send a signal while the program is writing. Tests that write files work
 * in a temporary directory of their own, given to the child as its working directory, so relative
 * names stay inside it. Several tests take one run as the reference for others: in memory against
 * streamed, one thread count against another, the batch program against this one.
 */
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/util/RequestCases.h"
#include "tests/util/TestUtil.h"

namespace {

const std::string program = std::string(DDA_BIN_DIR) + "/ddatarget";
const std::string fixtures = DDA_TEST_DATA;

// dir is the directory the child works in, so a name such as ell.out in args ends up there. The
// default is the directory of the test itself, for runs that write nothing.
testutil::ProcessResult Ddatarget(const std::vector<std::string>& args, const std::string& dir = ".")
{
    return testutil::RunProcess(program, args, dir);
}

struct Point {
    int x, y, z;
    // Lets whole vectors of points be compared with ==, which checks their order as well as their
    // values.
    bool operator==(const Point& o) const { return x == o.x && y == o.y && z == o.z; }
};

// The dipole points of a shape file (the lines after the column heading).
std::vector<Point> ShapePoints(const std::string& text)
{
    std::vector<Point> points;
    std::istringstream in(text);
    std::string line;
    // Reads away the seven heading lines: description, dipole count, two vectors, spacings, offset
    // and column names. The condition does the work, and a shorter text simply ends the loop.
    for (int i = 0; i < 7 && std::getline(in, line); ++i) {
    }
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int ja;
        Point p;
        // Only the running number and the three coordinates are read. The composition columns
        // behind them are ignored, so two files with equal points may still differ in material.
        if (fields >> ja >> p.x >> p.y >> p.z) points.push_back(p);
    }
    return points;
}

std::string Line(const std::string& text, int n)
{
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i <= n; ++i) std::getline(in, line);
    return line;
}

TEST(DdatargetProgram, HelpAndVersion)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"build", "--help"}, {"check", "--help"}, {"info", "--help"}}) {
        SCOPED_TRACE(args.front() + " " + args.back());
        const testutil::ProcessResult r = Ddatarget(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Usage: ddatarget"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
    // In the last row x is no valid construction string, yet the version is printed with status 0:
    // the option is answered before the text is looked at.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--version"}, {"build", "--version"}, {"info", "x", "--version"}}) {
        const testutil::ProcessResult r = Ddatarget(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "ddatarget 1.0.0\n");
    }
}

// The shape file of the completed target, with the string as its heading,
// on standard output or into the named file; the same bytes either way.
TEST(DdatargetProgram, BuildWritesTheCompletedShapeFile)
{
    testutil::TempDir dir;
    const testutil::ProcessResult r = Ddatarget({"build", "Ellipsoid(z,2,2,2,0);"}, dir.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The cut is at the first dipole line, whose running number 0 stands between blanks. The zeros
    // in the heading do not match because a decimal point follows them.
    EXPECT_EQ(r.out.substr(0, r.out.find("     0 ")),
              ">Ellipsoid(z,2,2,2,0);  [sites: centre]\n"
              "33 = NAT\n"
              "     1.000000  0.000000  0.000000 = A_1 vector\n"
              "     0.000000  1.000000  0.000000 = A_2 vector\n"
              "     1.000000  1.000000  1.000000 = lattice spacings (d_x,d_y,d_z)/d\n"
              "    -3.000000 -3.000000 -3.000000 = lattice offset x0(1-3) = (x_TF,y_TF,z_TF)/d for dipole 0 0 0\n"
              "     JA  IX  IY  IZ ICOMP(x,y,z)\n");
    // The offset of -3 leads back to the lattice of the figure: the stored point 1 3 3 is (1-3,
    // 3-3, 3-3) = (-2, 0, 0), the end of the sphere of radius 2 on the negative x axis.
    EXPECT_EQ(Line(r.out, 7), "     0     1     3     3   1   1   1   -1");

    const testutil::ProcessResult o =
        Ddatarget({"build", "Ellipsoid(z,2,2,2,0);", "-o", "ell.out", "--vtk", "ell"}, dir.Path());
    EXPECT_EQ(o.status, 0);
    // With -o the standard output stays empty, and the count goes to standard error. A run without
    // -o puts only the shape file on standard output, so it can be piped.
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "ddatarget: 33 dipoles written to ell.out.\n");
    EXPECT_EQ(testutil::ReadFile(dir.File("ell.out")), r.out);
    EXPECT_TRUE(testutil::FileExists(dir.File("ell.vti")));
    const testutil::ProcessResult ascii = Ddatarget(
        {"build", "Ellipsoid(z,2,2,2,0);", "-o", "ell2.out", "--vtk", "ell2", "--vtk-format", "ascii"}, dir.Path());
    EXPECT_EQ(ascii.status, 0) << ascii.err;
    for (const char* f : {"ell2_1.vtr", "ell2.pvd", "ell2.Axes_1.vtr", "ell2.Axes.pvd"})
        EXPECT_TRUE(testutil::FileExists(dir.File(f))) << f;
    // The ascii format writes a series of files in place of the single .vti file, not in addition
    // to it.
    EXPECT_FALSE(testutil::FileExists(dir.File("ell2.vti")));

    // The thread count changes nothing in what is written.
    for (const char* threads : {"1", "3"})
        EXPECT_EQ(Ddatarget({"build", "Ellipsoid(z,2,2,2,0);", "--threads", threads}, dir.Path()).out, r.out)
            << threads;

    // @FILE reads the string from a file, its lines joined.
    ASSERT_TRUE(testutil::WriteFile(dir.File("ell.txt"), "Ellipsoid(z,2,2,\n2,0);\n"));
    const testutil::ProcessResult f = Ddatarget({"build", "@ell.txt", "-q"}, dir.Path());
    EXPECT_EQ(f.status, 0);
    // The file breaks the string after a comma. Since even the heading has to match, the line
    // break must vanish in the joining without leaving a blank.
    EXPECT_EQ(f.out, r.out);
}

// For the same string and limits the front door writes the dipoles the
// batch program writes, moved by the completion's shift to the box that
// starts at (1, 1, 1) and holds the origin.
TEST(DdatargetProgram, BuildMatchesTheBatchProgramShifted)
{
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"Ellipsoid(z,10,6,4,0) AND NOT Brick(z,6,6,6,0);", "a solid with a hole"},
        {"Brick(z,4,4,4,0)&ShiftB(20,5,-30)^Clone(2,10,0,0);", "away from the origin, cloned"},
        {"Torus(z,16,12,5,3)&Rotate(x,60);", "rotated"},
    };
    testutil::TempDir dir;
    std::string list;
    for (size_t i = 0; i < strings.size(); ++i) list += strings[i].first + " t" + std::to_string(i) + ".out\n";
    // The pool reads the string up to the semicolon and adds it again.
    for (size_t at = list.find(";"); at != std::string::npos; at = list.find(";", at + 1)) list.insert(at + 1, "");
    ASSERT_TRUE(testutil::WriteFile(dir.File("TestList.txt"), list));
    const testutil::ProcessResult pool =
        testutil::RunProcess(std::string(DDA_BIN_DIR) + "/targetpool", {dir.Path()}, ".");
    // The 21 characters are the whole first line of the report. The other two strings are checked
    // by their files, which must hold points.
    ASSERT_EQ(pool.out.substr(0, 21), "Test # 0 finished Ok\n") << pool.err;
    for (size_t i = 0; i < strings.size(); ++i) {
        SCOPED_TRACE(strings[i].second);
        const std::vector<Point> scanned = ShapePoints(testutil::ReadFile(dir.File("t" + std::to_string(i) + ".out")));
        ASSERT_FALSE(scanned.empty());
        // The pool samples by the library's rule.
        const testutil::ProcessResult r =
            Ddatarget({"build", strings[i].first, "--limits", "64", "-q", "--sites", "truncated"});
        ASSERT_EQ(r.status, 0) << r.err;
        // The lowest corner starts at the origin, not at the first point, so that the box holds
        // the origin. A target whose x begins at 18 keeps lo.x = 0 and moves only by 1, to 19,
        // while a lowest z of -32 becomes -32 + 32 + 1 = 1.
        Point lo{0, 0, 0};
        for (const Point& p : scanned) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        std::vector<Point> moved;
        for (const Point& p : scanned) moved.push_back({p.x - lo.x + 1, p.y - lo.y + 1, p.z - lo.z + 1});
        // Both programs must also write the points in the same order, since the vectors are
        // compared element by element.
        EXPECT_TRUE(ShapePoints(r.out) == moved);
        // Without limits the default gives the same target.
        EXPECT_EQ(Ddatarget({"build", strings[i].first, "-q", "--sites", "truncated"}).out, r.out);
    }
}

// With explicit limits a target that reaches a face of them is named as
// possibly clipped; one inside them is not.
TEST(DdatargetProgram, TouchedLimitsAreWarned)
{
    struct Row {
        std::vector<std::string> args;
        std::string err;
    };
    // A single number N means -N to N on each axis. The first ellipsoid has semi-axes of 10 and so
    // passes all six faces of the box of 5. The shifted brick reaches x = 3 + 2 = 5, beyond the
    // upper limit of 4, and touches no other face. The last row shows that -q silences this
    // warning.
    const std::vector<Row> rows = {
        {{"Ellipsoid(z,10,10,10,0);", "--limits", "5"},
         "ddatarget: warning: the target touches the limits at -x, +x, -y, +y, -z, +z; it may be clipped there.\n"},
        {{"Brick(z,4,4,4,0)&ShiftB(3,0,0);", "--limits", "-10:4,-10:10,-10:10"},
         "ddatarget: warning: the target touches the limits at +x; it may be clipped there.\n"},
        {{"Brick(z,4,4,4,0);", "--limits", "10"}, ""},
        {{"Ellipsoid(z,10,10,10,0);", "--limits", "5", "-q"}, ""},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = {"build"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const testutil::ProcessResult r = Ddatarget(args);
        // Touching the limits is only a warning; the target is still built and the status stays 0.
        EXPECT_EQ(r.status, 0) << row.args[0];
        EXPECT_EQ(r.err, row.err) << row.args[0];
    }
}

TEST(DdatargetProgram, AddaFormat)
{
    // One composition: "x y z" lines of the completed target's points.
    const testutil::ProcessResult one = Ddatarget({"build", "Brick(z,1,1,2,0);", "--format", "adda"});
    EXPECT_EQ(one.status, 0) << one.err;
    // A brick with edges 1, 1 and 2 holds one lattice point across x and y and three along z, from
    // -1 to 1. Moved into a box that starts at 1 they become 1, 2 and 3.
    EXPECT_EQ(one.out, "# Brick(z,1,1,2,0);  [sites: centre]\n"
                       "1 1 1\n"
                       "1 1 2\n"
                       "1 1 3\n");
    // Several: Nmat first, the x composition index as the fourth column.
    const std::string file = fixtures + "/files/coated.out";
    const testutil::ProcessResult several = Ddatarget({"build", "FromFile(" + file + ");", "--format", "adda"});
    EXPECT_EQ(several.status, 0) << several.err;
    // The text is cut before the third dipole line expected here, so the heading, the material
    // count and the first two points are compared. The search below then finds a point of the
    // second composition.
    EXPECT_EQ(several.out.substr(0, several.out.find("3 3 4 1\n")),
              "# FromFile(" + file + ");  [sites: centre]\nNmat=2\n2 4 4 1\n3 3 3 1\n");
    EXPECT_NE(several.out.find("\n3 4 4 2\n"), std::string::npos);
    // Anisotropic: refused, nothing on standard output.
    const testutil::ProcessResult aniso =
        Ddatarget({"build", "Brick(z,1,1,1,0)&Compose(1,2,1);", "--format", "adda", "-q"});
    // This is an error and not a warning, so -q does not silence it, and no partial file reaches
    // standard output.
    EXPECT_EQ(aniso.status, 1);
    EXPECT_EQ(aniso.out, "");
    EXPECT_EQ(aniso.err, "ddatarget: the target is anisotropic (its composition differs by direction), and the ADDA "
                         "format holds one composition per dipole: write it as a shape file.\n");
    // Disoriented: written, with the warning that the orientations are left
    // out (even with -q: it says what the file lacks).
    const std::string aggregate = fixtures + "/files/orientations.agg";
    const testutil::ProcessResult disoriented =
        Ddatarget({"build", "Aggregate(1," + aggregate + ");", "--format", "adda", "-q"});
    EXPECT_EQ(disoriented.status, 0) << disoriented.err;
    // The inner search finds the end of the first line and the outer one the end of the second;
    // adding 1 keeps that line end, so exactly two lines are compared.
    EXPECT_EQ(disoriented.out.substr(0, disoriented.out.find('\n', disoriented.out.find('\n') + 1) + 1),
              "# Aggregate(1," + aggregate + ");  [sites: centre]\nNmat=2\n");
    EXPECT_EQ(disoriented.err, "SaveAdda. Warning: the target is disoriented, and the ADDA format holds no orientation "
                               "table; the dipoles are written without their orientations.\n");
}

// --stream writes the same bytes as the build in memory, to a file and to a
// pipe (standard output), on one thread and on several: clones crossing the
// slabs, a figure read from a file with its own lattice vectors, a filed
// figure, an aggregate, and explicit limits.
TEST(DdatargetProgram, StreamedBuildIsTheSameFile)
{
    const std::string misc = DDA_DATA_DIR;
    const std::vector<std::vector<std::string>> rows = {
        {"Ellipsoid(z,10,8,6,0) AND NOT Brick(z,4,4,4,0)^Clone(2,9,1,0,2,0,0,-7);"},
        {"Brick(z,3,3,3,0)&ShiftB(2,-1,0)^Clone(3,-4,0,2);", "--limits", "-20:20,-8:8,-3:15"},
        {"FromFile(" + fixtures + "/files/coated.out)^Clone(1,0,0,5);"},
        {"Polyhedron(z," + misc + "/polyhedron.txt);"},
        {"Aggregate(2," + misc + "/aggregate.txt)^Clone(1,0,0,9);"},
    };
    testutil::TempDir dir;
    for (const std::vector<std::string>& row : rows) {
        SCOPED_TRACE(row[0]);
        std::vector<std::string> args = {"build"};
        args.insert(args.end(), row.begin(), row.end());
        // The build in memory is the reference for the four streamed runs below it: two thread
        // counts, each to a pipe and to a file.
        const testutil::ProcessResult whole = Ddatarget(args, dir.Path());
        ASSERT_EQ(whole.status, 0) << whole.err;
        // Without a dipole the comparisons below would agree on bare headings and prove little.
        ASSERT_GT(ShapePoints(whole.out).size(), 0u);
        for (const char* threads : {"1", "3"}) {
            std::vector<std::string> streamed = args;
            streamed.insert(streamed.end(), {"--stream", "--threads", threads});
            const testutil::ProcessResult piped = Ddatarget(streamed, dir.Path());
            EXPECT_EQ(piped.status, 0) << piped.err;
            EXPECT_TRUE(testutil::SameText(piped.out, whole.out)) << threads << " threads, to a pipe";
            // These options are added to the streaming ones, so the file is written with the same
            // thread count as the pipe before it.
            streamed.insert(streamed.end(), {"-o", "s.out", "-q"});
            const testutil::ProcessResult filed = Ddatarget(streamed, dir.Path());
            EXPECT_EQ(filed.status, 0) << filed.err;
            EXPECT_TRUE(testutil::SameText(testutil::ReadFile(dir.File("s.out")), whole.out)) << threads << " threads";
        }
    }
    // What it says, and what it does not take.
    const testutil::ProcessResult said =
        Ddatarget({"build", "Ellipsoid(z,2,2,2,0);", "--stream", "-o", "b.out"}, dir.Path());
    EXPECT_EQ(said.status, 0);
    EXPECT_EQ(said.err, "ddatarget: 33 dipoles written to b.out.\n");
    const std::vector<std::vector<std::string>> refused = {
        {"build", "Brick(z,1,1,1,0);", "--stream", "--vtk", "b", "--vtk-format", "ascii"},
        {"build", "Brick(z,1,1,1,0);", "--stream", "--format", "adda"},
    };
    for (const std::vector<std::string>& args : refused) {
        const testutil::ProcessResult r = Ddatarget(args, dir.Path());
        // Both combinations are refused as errors of the command line, with status 2, and with one
        // message that names them together.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "ddatarget: --stream writes shape files, HDF5 files and the binary VTK file: it takes "
                         "neither --vtk-format ascii nor --format adda.\n");
    }
    // The binary VTK file of a streamed build is the in-memory one byte for
    // byte (both compressed, from the same box), at every thread count.
    const std::string text = "Ellipsoid(z,6,6,6,0) OR Brick(z,3,3,3,0)&ShiftA(9,0,0)&Compose(2,3,2);";
    // The reference file is made once, in memory. The loop below overwrites s.vti for each thread
    // count and compares it at once. It also writes HDF5 in the same run, so the VTK file is
    // checked next to the other streamed format.
    ASSERT_EQ(Ddatarget({"build", text, "-q", "-o", "m.out", "--vtk", "m"}, dir.Path()).status, 0);
    for (const char* threads : {"1", "4"}) {
        const testutil::ProcessResult r = Ddatarget(
            {"build", text, "-q", "--stream", "--threads", threads, "-o", "s.h5", "--format", "hdf5", "--vtk", "s"},
            dir.Path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(testutil::ReadFile(dir.File("s.vti")), testutil::ReadFile(dir.File("m.vti"))) << threads;
    }
    // To a pipe: uncompressed.
    const testutil::ProcessResult piped =
        Ddatarget({"build", text, "-q", "--stream", "-o", "/dev/null", "--vtk", "/dev/stdout"}, dir.Path());
    EXPECT_EQ(piped.status, 0) << piped.err;
    // In a compressed VTK XML file the opening tag also names its compressor. Here the tag closes
    // right after header_type, so no such attribute follows. The dipoles went to /dev/null, which
    // leaves standard output to the VTK file alone.
    EXPECT_NE(piped.out.find("header_type=\"UInt64\">\n"), std::string::npos) << piped.out.substr(0, 200);
    const testutil::ProcessResult failed =
        Ddatarget({"build", "Brick(z,1,1,1,0);", "--stream", "-o", "/nonexistent/b.out"}, dir.Path());
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "ddatarget: cannot write /nonexistent/b.out: No such file or directory.\n");
    // The device /dev/full can be opened, but writing to it fails for lack of space. The row
    // before fails at the opening, this one at the writing, and both must end with status 1.
    const testutil::ProcessResult full = Ddatarget({"build", "Brick(z,1,1,1,0);", "--stream", "-o", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "ddatarget: cannot write /dev/full: No space left on device.\n");
}

// A ball of radius 2 holds 33 lattice points.
TEST(DdatargetProgram, InfoOfAKnownSphere)
{
    const testutil::ProcessResult r = Ddatarget({"info", "Ellipsoid(z,2,2,2,0);"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The numbers can be checked by hand. The 33 points lie at squared distances 0, 1, 2, 3 and 4
    // in groups of 1, 6, 12, 8 and 6, which sum to 78. Each moment is 2/3 * 78 = 52 plus 33/6 =
    // 5.5 for the extent of the unit cells, so 57.5. The gyration radius is sqrt(78/33 + 1/4) =
    // 1.61667. Along each axis 13 columns are occupied, each with two exposed ends: 3 * 2 * 13 =
    // 78 faces.
    EXPECT_EQ(r.out, "dipoles      33\n"
                     "extent       5 x 5 x 5 (x 1:5, y 1:5, z 1:5)\n"
                     "FFT box      5 x 5 x 5\n"
                     "composition  1: 33 dipoles\n"
                     "isotropy     isotropic\n"
                     "sites        centre\n"
                     "radius       1.9898 (volume-equivalent, lattice units)\n"
                     "volume       33 (lattice units)\n"
                     "composition  1: volume 33\n"
                     "centroid     (0, 0, 0)\n"
                     "gyration     1.61667 (radius of gyration)\n"
                     "moments      57.5 57.5 57.5 (principal moments of inertia, unit density)\n"
                     "axes         (1, 0, 0) (0, 1, 0) (0, 0, 1)\n"
                     "shadow       x 13, y 13, z 13 (projected areas: occupied columns)\n"
                     "shadow       16.3184 averaged over all directions (8-point Gauss-Legendre in cos(theta) over "
                     "the half sphere x 16 equal azimuths, rasterized at 1/8 dipole)\n"
                     "faces        78 (exposed cell-face area)\n"
                     "surface      17.3397 (smooth estimate: marching tetrahedra over the smoothed occupancy)\n");
    const testutil::ProcessResult sized = Ddatarget(
        {"info", "Ellipsoid(z,2,2,2,0);", "--dipole-size", "0.1", "--wavelength", "0.5", "--m", "1.5,0.1", "--json"});
    EXPECT_EQ(sized.status, 0) << sized.err;
    const double radius = std::cbrt(3.0 * 33 / (4.0 * M_PI));
    const double m = std::hypot(1.5, 0.1);
    char expected[2048];
    // The values are printed with 17 significant digits, enough to tell any two doubles apart, so
    // the expressions below must round exactly as the program does. Reordering a product here can
    // change the last digit and fail the test.
    std::snprintf(expected, sizeof(expected),
                  "{\n"
                  "  \"dipoles\": 33,\n"
                  "  \"min\": [1, 1, 1],\n"
                  "  \"max\": [5, 5, 5],\n"
                  "  \"extent\": [5, 5, 5],\n"
                  "  \"box\": [5, 5, 5],\n"
                  "  \"compositions\": {\"1\": 33},\n"
                  "  \"isotropy\": \"isotropic\",\n"
                  "  \"sites\": \"centre\",\n"
                  "  \"radius\": %.17g,\n"
                  "  \"dipole_size\": 0.10000000000000001,\n"
                  "  \"physical_extent\": [0.5, 0.5, 0.5],\n"
                  "  \"physical_radius\": %.17g,\n"
                  "  \"wavelength\": 0.5,\n"
                  "  \"dipoles_per_wavelength\": 5,\n"
                  "  \"largest_index\": %.17g,\n"
                  "  \"mkd\": %.17g,\n"
                  "  \"largest_dipole_size\": %.17g,\n"
                  "  \"cell_volume\": 1,\n"
                  "  \"volume\": 33,\n"
                  "  \"composition_volumes\": {\"1\": 33},\n"
                  "  \"centroid\": [0, 0, 0],\n",
                  radius, radius * 0.1, m, 2 * M_PI * m * 0.1 / 0.5, 0.5 / (2 * M_PI * m));
    // Only the beginning, up to the length of the expected text, is compared; the fields after the
    // centroid are looked for separately.
    EXPECT_EQ(sized.out.substr(0, std::strlen(expected)), expected);
    // No direction was asked for, so the list of shadows is empty while the mean over all
    // directions is still given.
    EXPECT_NE(sized.out.find("  \"projected_areas\": [],\n"
                             "  \"projected_area_mean\": 16.318358016863691,\n"),
              std::string::npos)
        << sized.out;
    // A volume gives the dipole size; the shadows along chosen directions.
    const testutil::ProcessResult byVolume = Ddatarget(
        {"info", "Ellipsoid(z,2,2,2,0);", "--volume", "0.033", "--direction", "0,0,-2", "--direction", "1,0,0"});
    EXPECT_EQ(byVolume.status, 0) << byVolume.err;
    // The volume is shared by 33 cells: 0.033 / 33 = 0.001, whose cube root is 0.1.
    EXPECT_NE(byVolume.out.find("dipole size  0.1\n"), std::string::npos) << byVolume.out;
    EXPECT_NE(byVolume.out.find("sized by     volume 0.033: dipole size 0.1\n"), std::string::npos) << byVolume.out;
    // Directions are reduced to unit length, so 0,0,-2 is reported as (0, 0, -1).
    EXPECT_NE(byVolume.out.find("shadow       13 along (0, 0, -1)\nshadow       13 along (1, 0, 0)\n"),
              std::string::npos)
        << byVolume.out;
    const testutil::ProcessResult advice =
        Ddatarget({"info", "Ellipsoid(z,2,2,2,0);", "--dipole-size", "0.1", "--wavelength", "0.5", "--m", "1.5,0.1"});
    // The value is 2 pi * 1.50333 * 0.1 / 0.5 = 1.88914, where 1.50333 is the modulus of 1.5 +
    // 0.1i. It lies above 1, which brings the advice.
    EXPECT_NE(advice.out.find("|m|kd        1.88914 (largest |m| = 1.50333)\n"
                              "advice       |m|kd exceeds 1: the dipoles are too coarse"),
              std::string::npos)
        << advice.out;
    const testutil::ProcessResult fine =
        Ddatarget({"info", "Ellipsoid(z,2,2,2,0);", "--dipole-size", "0.01", "--wavelength", "0.5", "--m", "1.5"});
    // A dipole ten times smaller gives 0.5 / 0.01 = 50 per wavelength and 2 pi * 1.5 / 50 =
    // 0.188496. That is below 1, so the next check wants no advice at all. The index is given here
    // without its imaginary part.
    EXPECT_NE(fine.out.find("dipoles per wavelength  50\n|m|kd        0.188496 (largest |m| = 1.5)\n"),
              std::string::npos)
        << fine.out;
    EXPECT_EQ(fine.out.find("advice"), std::string::npos);
    // The periods, which the shape file cannot hold.
    const testutil::ProcessResult periodic = Ddatarget({"info", "Brick(z,4,4,1,0)^Periodic(5,0);"});
    EXPECT_NE(periodic.out.find("\nperiods      y 5, z 0 (not in the shape file)\n"), std::string::npos)
        << periodic.out;
}

TEST(DdatargetProgram, CheckPrintsTheProgramAndItsWarnings)
{
    const testutil::ProcessResult clean =
        Ddatarget({"check", "Ellipsoid(z,2,2,2,0)&Rotate(x,30) AND NOT Brick(z,1,1,1,0);"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.err, "");
    // The program is compared up to its bounds. AND and NOT appear as two separate set operators,
    // in the order in which the string gives them.
    EXPECT_EQ(clean.out.substr(0, clean.out.find("bounds")),
              "string   Ellipsoid(z,2,2,2,0)&Rotate(x,30) AND NOT Brick(z,1,1,1,0);\n"
              "figure   Ellipsoid(z,2,2,2,0)\n"
              "  &Rotate(x,30)\n"
              "  composition 1,1,1\n"
              "set      AND\n"
              "set      NOT\n"
              "figure   Brick(z,1,1,1,0)\n"
              "  composition 1,1,1\n"
              "end      ;\n");

    // Each statement of this string has at least one mistake that still parses, which is why check
    // lists warnings and ends with status 0.
    const std::string text = "Ellipsoid(q,1,1,1,0,5)&Rotate(q,90)&Rotate(x)&ShiftA(1,2)&Compose(0,0,0)"
                             "^Clone(2,20,0)^Periodic(10);";
    const testutil::ProcessResult r = Ddatarget({"check", text});
    EXPECT_EQ(r.status, 0);
    // Takes everything from the first warning to the end, so an unexpected further line would fail
    // the comparison too. The warnings go by column from left to right, except that the
    // composition index comes last although its column is 1.
    const std::string warnings = r.out.substr(r.out.find("warning"));
    EXPECT_EQ(warnings,
              "warning  column 11: Ellipsoid: the orientation 'q' is no axis letter (x, y or z); it is taken as z.\n"
              "warning  column 11: Ellipsoid takes 4 parameters, 5 given; the extra one is ignored.\n"
              "warning  column 24: Rotate: the axis 'q' is no axis letter (x, y or z); no rotation is made.\n"
              "warning  column 37: Rotate takes 1 angle, 0 given; the missing one is taken as 0.\n"
              "warning  column 47: ShiftA takes 3 numbers, 2 given; the missing one is taken as 0.\n"
              "warning  column 74: Clone takes groups of 4 numbers (amount, then the vector x, y, z), 3 given; the "
              "last 3 are ignored.\n"
              "warning  column 88: Periodic takes 2 numbers (periods along y and z), 1 given; the missing one is "
              "taken as 0.\n"
              "warning  column 1: Ellipsoid: a composition index of 0; compositions count from 1 (the solver "
              "refuses 0).\n");
    const testutil::ProcessResult strict = Ddatarget({"check", text, "--strict"});
    // The same eight warnings turn the status from 0 to 1 once --strict is given.
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err, "ddatarget: 8 warnings, which --strict makes errors.\n");
    // Given limits, check says where the bounds reach beyond them.
    const testutil::ProcessResult limited = Ddatarget({"check", "Brick(z,4,4,4,0)^Clone(3,10,0,0);", "--limits", "20"});
    EXPECT_EQ(limited.status, 0);
    // The three clones stand 10, 20 and 30 further along x, so the brick from -2 to 2 reaches 30 +
    // 2 = 32. Only +x passes the limit of 20, and the clipping is a warning that leaves the status
    // at 0.
    EXPECT_EQ(limited.out.substr(limited.out.find("bounds")),
              "bounds   -2:32,-2:2,-2:2\n"
              "warning  The target reaches beyond the limits -20:20,-20:20,-20:20 at +x; it will be clipped there.\n");
    // build shows the same warnings on standard error and still builds.
    const testutil::ProcessResult built = Ddatarget({"build", "Ellipsoid(z,2,2,2,0)&ShiftA(1,2);"});
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.err, "ddatarget: warning: column 22: ShiftA takes 3 numbers, 2 given; the missing one is taken "
                         "as 0.\n");
}

// Usage errors exit with 2, targets that cannot be made or written with 1;
// each with its exact message.
TEST(DdatargetProgram, Errors)
{
    testutil::TempDir dir;
    // A sparse string file of 3 GB: past the 1 GiB every reader stops at.
    ASSERT_TRUE(testutil::WriteFile(dir.File("big.txt"), "Brick(z,1,1,1,0);"));
    // The cast has to come before the shift: 3 << 30 is 3221225472, more than a 32-bit int holds.
    // Extending a file this way leaves a hole, so the test needs hardly any disk space.
    ASSERT_EQ(::truncate(dir.File("big.txt").c_str(), static_cast<off_t>(3) << 30), 0);
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // The string is shown with two blanks before it, so the caret for column 22 stands after 2 +
    // 21 blanks. In the row with the large ellipsoid, -2001:2001 is 4003 points per axis; rounded
    // up to 4050 = 2 * 3^4 * 5^2 they give 4050^3 = 66430125000 cells, far beyond 2^31 - 1. The
    // direction with a blank at its end is refused as well, and the message repeats the argument
    // unchanged.
    const std::vector<Row> rows = {
        {{"build", "Elipsoid(z,1,1,1,0);"},
         1,
         "ddatarget: the construction string does not parse (column 1):\n"
         "  Elipsoid(z,1,1,1,0);\n"
         "  ^\n"
         "  Expected a figure or an operator keyword here. Elipsoid is no figure name. Did you mean Ellipsoid? "
         "(Names are case-sensitive.)\n"},
        {{"check", "brick(z,1,1,1,0);"},
         1,
         "ddatarget: the construction string does not parse (column 1):\n"
         "  brick(z,1,1,1,0);\n"
         "  ^\n"
         "  Expected a figure or an operator keyword here. brick is no figure name. Did you mean Brick? (Names are "
         "case-sensitive.)\n"},
        {{"build", "Brick(z,1,1,1,0) AND (Ellipsoid(z,1,1,1,0);"},
         1,
         "ddatarget: the construction string does not parse (column 22):\n"
         "  Brick(z,1,1,1,0) AND (Ellipsoid(z,1,1,1,0);\n"
         "                       ^\n"
         "  Unmatched '(' at column 22: it is never closed.\n"},
        {{"build", "Ellipsoid(z,1,1,1,0));"},
         1,
         "ddatarget: the construction string does not parse (column 21):\n"
         "  Ellipsoid(z,1,1,1,0));\n"
         "                      ^\n"
         "  Unmatched ')' at column 21: no opening parenthesis comes before it.\n"},
        {{"info", "Ellipsoid(z,1,1,0);"},
         1,
         "ddatarget: the construction string does not parse (column 18):\n"
         "  Ellipsoid(z,1,1,0);\n"
         "                   ^\n"
         "  Expected a valid figure text here. Figure Ellipsoid needs 4 numeric parameters, 3 given.\n"},
        {{"build", "Brick(z,1,1,1,0) Brick(z,2,2,2,0);"},
         1,
         "ddatarget: the construction string does not parse (column 18):\n"
         "  Brick(z,1,1,1,0) Brick(z,2,2,2,0);\n"
         "                   ^\n"
         "  Expected AND, OR, OVER, a closing parenthesis or the end marker ';' here. Two figures need a set "
         "operator (AND, OR, OVER) between them.\n"},
        {{"build", "Brick(z,1,1,1,0)^Clon(2,3,0,0);"},
         1,
         "ddatarget: the construction string does not parse (column 18):\n"
         "  Brick(z,1,1,1,0)^Clon(2,3,0,0);\n"
         "                   ^\n"
         "  Expected Clone, Periodic or Granules here. Clon is no statement.\n"},
        {{"build", ""},
         1,
         "ddatarget: the construction string does not parse (column 1):\n"
         "  \n"
         "  ^\n"
         "  Expected a figure, NOT or an opening parenthesis here. The construction string is empty.\n"},
        {{"build", "Brick(z,1,1,1,0);", "-o", "/nonexistent/b.out"},
         1,
         "ddatarget: cannot write /nonexistent/b.out: No such file or directory.\n"},
        {{"build", "Brick(z,1,1,1,0);", "-o", "b.out", "--vtk", "/nonexistent/b", "--vtk-format", "ascii"},
         1,
         "ddatarget: cannot write the VTK series /nonexistent/b: No such file or directory.\n"},
        {{"build", "Brick(z,1,1,1,0);", "-o", "b.out", "--vtk", "/nonexistent/b"},
         1,
         "ddatarget: cannot write the VTK file /nonexistent/b.vti: No such file or directory.\n"},
        {{"build", "@/nonexistent/string.txt"},
         1,
         "ddatarget: cannot open /nonexistent/string.txt: No such file or directory.\n"},
        {{"build", "@/tmp"}, 1, "ddatarget: cannot open /tmp: it is a directory.\n"},
        {{"check", "@big.txt"}, 1, "ddatarget: cannot read big.txt: it is larger than 1073741824 bytes.\n"},
        {{"build", "NOT Brick(z,4,4,4,0);"},
         1,
         "ddatarget: the target is not bounded (a NOT or a plane reaches everywhere): give its limits with "
         "--limits.\n"},
        {{"info", "Ellipsoid(z,2000,2000,2000,0);"},
         1,
         "ddatarget: the limits -2001:2001,-2001:2001,-2001:2001 cannot be held by a target: a box of at most 32767 "
         "points per axis, coordinates within +-32767 and at most 2^31 - 1 cells (the box needs 66430125000 cells "
         "once each extent is rounded up to a transform size).\n"},
        {{"build", "Brick(z,1,1,1,0);", "--limits", "0"},
         2,
         "ddatarget: The limits \"0\" are neither a positive number N nor X0:X1,Y0:Y1,Z0:Z1.\n"},
        {{"build", "Brick(z,1,1,1,0);", "--limits", "-5:5,5:-5,0:1"},
         2,
         "ddatarget: The y range \"5:-5\" is empty: LOW must be below HIGH.\n"},
        {{"build", "Brick(z,1,1,1,0);", "--limits", "1:2,3"},
         2,
         "ddatarget: The limits \"1:2,3\" need three ranges X0:X1,Y0:Y1,Z0:Z1.\n"},
        {{"build", "Brick(z,1,1,1,0);", "--format", "hdf5"},
         2,
         "ddatarget: --format hdf5 needs -o FILE: an HDF5 file cannot go to standard output.\n"},
        {{"info", "Brick(z,1,1,1,0);", "--m", "1.5"}, 2, "ddatarget: --m needs --wavelength and --dipole-size.\n"},
        {{"info", "Brick(z,1,1,1,0);", "--dipole-size", "1", "--volume", "1"},
         2,
         "ddatarget: --dipole-size, --volume and --equivalent-radius exclude each other.\n"},
        {{"info", "Brick(z,1,1,1,0);", "--direction", "0,0,0"},
         2,
         "ddatarget: --direction 0,0,0 is not a nonzero direction X,Y,Z.\n"},
        {{"info", "Brick(z,1,1,1,0);", "--direction", "1,0,0 "},
         2,
         "ddatarget: --direction 1,0,0  is not a nonzero direction X,Y,Z.\n"},
        {{"info", "Brick(z,1,1,1,0);", "--direction", "1,0"},
         2,
         "ddatarget: --direction 1,0 is not a nonzero direction X,Y,Z.\n"},
        {{"info", "Brick(z,1,1,1,0);", "--dipole-size", "1", "--wavelength", "5", "--m", "x"},
         2,
         "ddatarget: --m x is not a refractive index RE or RE,IM.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[0] + " " + row.args[1]);
        const testutil::ProcessResult r = Ddatarget(row.args, dir.Path());
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.err, row.err);
        // Whatever the reason, a refused run leaves standard output empty, so a reader of the pipe
        // gets no partial target.
        EXPECT_EQ(r.out, "");
    }
    // Errors of the command line itself: status 2 and a pointer to --help.
    // The first line says what is wrong in plain words.
    const std::vector<std::pair<std::vector<std::string>, std::string>> usage = {
        {{}, "ddatarget: a sub-command is needed: build, check, info, aggregate.\n"},
        {{"frobnicate"},
         "ddatarget: frobnicate is no sub-command; the sub-commands are build, check, info, aggregate.\n"},
        {{"build"}, "ddatarget: TEXT is required\n"},
        {{"build", "x", "--threads", "0"}, "ddatarget: --threads: 0 is not a whole number of at least 1\n"},
        {{"info", "x", "--dipole-size", "-1"}, "ddatarget: --dipole-size: -1 is not a number above 0\n"},
        {{"build", "x", "--format", "obj"}, ""},
    };
    for (const auto& row : usage) {
        const testutil::ProcessResult r = Ddatarget(row.first, dir.Path());
        EXPECT_EQ(r.status, 2) << (row.first.empty() ? "" : row.first.back());
        EXPECT_NE(r.err.find("Run 'ddatarget --help'"), std::string::npos) << r.err;
        // An empty expectation skips only the comparison of the first line; the status and the
        // pointer to the help are still checked for that row.
        if (!row.second.empty()) {
            EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), row.second);
        }
    }
    // One dipole is one.
    const testutil::ProcessResult one =
        Ddatarget({"build", "Brick(z,1,1,1,0);", "-o", dir.File("one.out")}, dir.Path());
    // The count of 1 takes the singular, while 33 above took "dipoles". The name is repeated as it
    // was given, here a full path.
    EXPECT_EQ(one.err, "ddatarget: 1 dipole written to " + dir.File("one.out") + ".\n");
}

// A target that does not fit in the memory the program may have is refused
// with one line and status 1, on one thread as on several, and the previous
// output stays.
TEST(DdatargetProgram, OutOfMemoryIsARefusal)
{
    if (testutil::SanitizedBuild()) GTEST_SKIP() << "a sanitizer's runtime maps more than the cap";
    testutil::TempDir dir;
    ASSERT_TRUE(testutil::WriteFile(dir.File("b.out"), "previous\n"));
    for (const char* threads : {"1", "3"}) {
        const testutil::ProcessResult r =
            testutil::RunProcess(program, {"build", "Brick(z,1200,1200,1200,0);", "-o", "b.out", "--threads", threads},
                                 dir.Path(), std::string(), size_t(1) << 30);
        // The brick has about 1201^3 = 1732323601 lattice points, which is still below the 2^31 -
        // 1 cells a box may have. So the rule on box sizes lets it pass, and it is the memory cap
        // of 1 GiB, the last argument of the run, that stops it.
        EXPECT_EQ(r.status, 1) << threads;
        EXPECT_NE(r.err.find("ConstructTarget::Build. Cannot allocate the dipoles.\n"
                             "ddatarget: the dipoles of the target do not fit in the memory this process may use.\n"),
                  std::string::npos)
            << r.err;
        // The old file is checked after each run, so a refusal on one thread cannot hide damage
        // done by the run on three.
        EXPECT_EQ(testutil::ReadFile(dir.File("b.out")), "previous\n");
    }
}

// The sessions shown in docs/ddatarget.md: each "$ ddatarget ..." line with
// the lines under it, run in an empty directory. Sessions piped or shortened
// ("...") are left out.
TEST(DdatargetProgram, TheDocumentedSessionsAreWhatItDoes)
{
    std::istringstream doc(testutil::ReadFile(std::string(DDA_SOURCE_DIR) + "/docs/ddatarget.md"));
    std::string line;
    int sessions = 0;
    while (std::getline(doc, line)) {
        const std::string prompt = "    $ ddatarget ";
        if (line.rfind(prompt, 0) != 0) continue;
        const std::string command = line.substr(prompt.size());
        std::string expected;
        // The words go straight to the program, with no shell between, so a command with a pipe or
        // a redirection cannot be run here.
        bool shortened = command.find('|') != std::string::npos || command.find('>') != std::string::npos;
        // Collects the indented lines as the expected output. The first line without the indent
        // ends the session and is used up. A second prompt in the same indented block would be
        // taken as output, so two sessions in the document need a line without the indent between
        // them.
        while (std::getline(doc, line) && line.rfind("    ", 0) == 0) {
            if (line == "    ...") shortened = true;
            expected += line.substr(4) + "\n";
        }
        // The skip comes only after the output has been read, so the outer loop goes on behind the
        // session and not in the middle of it.
        if (shortened) continue;
        // Words, with '...' quoting as the shell does.
        std::vector<std::string> args;
        std::string word;
        // inWord is kept apart from the text of the word so that '' still gives an empty argument.
        // For example, build 'A OR B' gives the two words build and A OR B, because the blanks
        // inside quotes do not end a word.
        bool quoted = false, inWord = false;
        for (char c : command) {
            if (c == '\'') {
                quoted = !quoted;
                inWord = true;
            } else if (c == ' ' && !quoted) {
                if (inWord) args.push_back(word);
                word.clear();
                inWord = false;
            } else {
                word += c;
                inWord = true;
            }
        }
        // No blank follows the last word, so the loop has not stored it yet.
        if (inWord) args.push_back(word);
        // A new directory for each session keeps one from finding files that another has left.
        testutil::TempDir dir;
        const testutil::ProcessResult r = Ddatarget(args, dir.Path());
        // The document has to show standard output first and standard error after it, since the
        // two are captured separately and joined in that order.
        EXPECT_EQ(r.out + r.err, expected) << command;
        ++sessions;
    }
    // If the prompt in the document changed its form, no line would match and the loop would pass
    // without running anything; the minimum guards against that.
    EXPECT_GE(sessions, 6);
}

} // namespace

namespace {

// The names in dir other than . and ..
std::vector<std::string> Names(const std::string& dir)
{
    // The names come in the order the directory gives them, which is not sorted. The callers below
    // compare only the count or a list of one name. A directory that cannot be opened gives an
    // empty list.
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

} // namespace

TEST(DdatargetProgram, AnInterruptDuringAWriteLeavesThePreviousFile)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        testutil::TempDir dir;
        const std::string out = dir.File("big.out");
        ASSERT_TRUE(testutil::WriteFile(out, "the previous file\n"));
        // The process is started by hand because the helper returns only after the program has
        // ended. The child is replaced by the program, so its process id is the one that must get
        // the signal. The ellipsoid holds about 113 million dipoles, which gives the test time to
        // interrupt the writing.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execl(program.c_str(), program.c_str(), "build", "Ellipsoid(z,300,300,300,0);", "--stream", "-o",
                    out.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Interrupted once its temporary file is being written.
        int status = 0;
        bool ended = false;
        // The previous file is one name, so a second one means that the temporary file exists. The
        // loop looks about once a millisecond and gives up after 120000 rounds, at least two
        // minutes.
        for (int i = 0; i < 120000 && Names(dir.Path()).size() < 2 && !ended; ++i) {
            // With WNOHANG the call returns 0 while the child still runs, so ended becomes true
            // only when the child is gone and its status has been collected.
            ended = ::waitpid(child, &status, WNOHANG) == child;
            ::usleep(1000);
        }
        // A child that has been collected must not be signalled: its process id may already belong
        // to another process.
        ASSERT_FALSE(ended) << "ended before writing";
        ::kill(child, signal);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The program has to die by the signal itself and not leave with an exit status of its
        // own, so that whoever started it can see the interrupt.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(testutil::ReadFile(out), "the previous file\n");
        // Only the previous file may be left, which shows that the temporary file was removed
        // before the process ended.
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"big.out"});
    }
}

// The table every front door is tested from: here what ddatarget says.
TEST(DdatargetProgram, TheFrontDoorsTableOfCases)
{
    testutil::TempDir dir;
    for (const RequestCase& c : LoadRequestCases(fixtures)) {
        SCOPED_TRACE(c.text);
        const testutil::ProcessResult r = Ddatarget({"build", c.text, "-o", dir.File("t.out")}, dir.Path());
        // Only the outcome "refused" asks for status 1. Any other outcome must succeed, and
        // "built" must also be free of warnings, as checked further down.
        EXPECT_EQ(r.status, c.outcome == "refused" ? 1 : 0) << r.err;
        // A streamed build refuses alike, before it writes.
        const testutil::ProcessResult streamed =
            Ddatarget({"build", c.text, "--stream", "-o", dir.File("s.out")}, dir.Path());
        EXPECT_EQ(streamed.status, r.status) << streamed.err;
        // A phrase of "-" means that the table names no wording for the case, so there is nothing
        // to look for.
        if (c.phrase != "-") {
            EXPECT_NE(r.err.find(c.phrase), std::string::npos) << r.err;
        }
        if (c.outcome == "built") {
            EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
        }
        // The check says the same of the string, before any build.
        if (c.outcome == "refused" && c.phrase.find("dipole") == std::string::npos) {
            const testutil::ProcessResult checked = Ddatarget({"check", c.text}, dir.Path());
            EXPECT_EQ(checked.status, 1);
            EXPECT_NE(checked.err.find(c.phrase), std::string::npos) << checked.err;
        }
    }
}
