#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/meshconv/MeshModels.h"
#include "tests/util/TestUtil.h"

namespace {

const std::string program = DDA_BIN_DIR "/meshvox";

// A run directory beside a data directory, as the programs expect them.
struct Layout {
    // root must stay the first member: members are initialised in the order they are declared, and
    // run and misc take their paths from it.
    testutil::TempDir root;
    std::string run = root.File("run");
    std::string misc = root.File("Misc");
    Layout()
    {
        ::mkdir(run.c_str(), 0755);
        ::mkdir(misc.c_str(), 0755);
    }
};

bool EndsWith(const std::string& s, const std::string& end)
{
    // The size test comes first, since the unsigned subtraction would wrap round for a string
    // shorter than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(Meshvox, ConvertsTheSampleModelWithoutArguments)
{
    Layout l;
    ASSERT_TRUE(testutil::WriteFile(l.misc + "/test.obj", testutil::ReadFile(DDA_SOURCE_DIR "/Misc/test.obj")));
    // With no arguments the program reads ../Misc/test.obj and writes ../Misc/test.txt, both seen
    // from the run directory.
    const testutil::ProcessResult r = testutil::RunProcess(program, {}, l.run);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(EndsWith(r.err, "    119     3     3     1\nOutput file written Ok.\n")) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(testutil::MatchesGolden(testutil::ReadFile(l.misc + "/test.txt"), "mesh/frame_shape.txt"));
}

TEST(Meshvox, MissingInput)
{
    // Nothing is put into Misc here, so the default input does not exist.
    Layout l;
    const testutil::ProcessResult r = testutil::RunProcess(program, {}, l.run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "cannot open input file ../Misc/test.obj.\nCannot load obj file ../Misc/test.obj.\n");
    EXPECT_FALSE(testutil::FileExists(l.misc + "/test.txt"));
}

TEST(Meshvox, NamedFilesAndScale)
{
    Layout l;
    ASSERT_TRUE(testutil::WriteFile(l.root.File("cube.obj"), Cube(1).ObjText()));
    // A unit cube gives one sample; scaled by 10 it is the cube of edge 10.
    testutil::ProcessResult r = testutil::RunProcess(program, {"../cube.obj", "../unit.txt"}, l.run);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(testutil::ReadFile(l.root.File("unit.txt")).find("\n      1 = NAT\n") != std::string::npos);
    // Absolute names this time, while the run before used names relative to the run directory.
    r = testutil::RunProcess(program, {l.root.File("cube.obj"), l.root.File("ten.txt"), "10"}, l.run);
    EXPECT_EQ(r.status, 0);
    const std::string ten = testutil::ReadFile(l.root.File("ten.txt"));
    // The first 64 characters are the title line, its line break and the dipole count. Samples 1.1
    // apart from the centre reach 4.4 inside the half edge of 5, and 5.5 would be outside: indices
    // -4 .. 4, nine per axis, 9 * 9 * 9 = 729.
    EXPECT_EQ(ten.substr(0, 64), ">PIPOBJ: point-in-polyhedron: NBX, NBY, NBZ=  10  10  10\n    729");
    EXPECT_TRUE(EndsWith(ten, "\n    729   4   4   4 1 1 1\n"));
    // The progress line counts dipoles from 0, so the last of 729 is 728 here and 729 in the file.
    EXPECT_TRUE(EndsWith(r.err, "    728     4     4     4\nOutput file written Ok.\n"));
}

TEST(Meshvox, Failures)
{
    Layout l;
    ASSERT_TRUE(testutil::WriteFile(l.root.File("cube.obj"), Cube(3).ObjText()));
    const std::string cube = l.root.File("cube.obj");
    struct Row {
        std::vector<std::string> args;
        std::string err;
        const char* why;
    };
    // The cube itself is a valid model, so in the rows that use it the failure comes from the
    // other arguments. The error text must match in full, which also shows that nothing else was
    // printed.
    const std::vector<Row> rows = {
        {{cube, "/nonexistent/cube.txt"},
         "Cannot open output file /nonexistent/cube.txt: No such file or directory.\nOutput file written Bad.\n",
         "output not creatable"},
        {{cube, "x.txt", "abc"}, "meshvox. The scale abc is not a positive number.\n", "scale not a number"},
        {{cube, "x.txt", "-2"}, "meshvox. The scale -2 is not a positive number.\n", "negative scale"},
        {{cube, "x.txt", "0"}, "meshvox. The scale 0 is not a positive number.\n", "zero scale"},
        {{cube, "x.txt", "2x"}, "meshvox. The scale 2x is not a positive number.\n", "trailing text"},
        {{cube, "x.txt", "2", "more"}, "Usage: meshvox [INPUT.obj [OUTPUT.txt [SCALE]]]\n", "too many arguments"},
        // A directory read as a file was an empty model, "Ok".
        {{l.root.Path(), "x.txt"},
         "OBJ_READ. Cannot read " + l.root.Path() + ": it is a directory.\nCannot load obj file " + l.root.Path() +
             ".\n",
         "a directory as the model"},
        {{"/dev/null", "x.txt"},
         "OBJ_READ. Cannot read /dev/null: it is a device.\nCannot load obj file /dev/null.\n",
         "a device as the model"},
    };
    for (const Row& r : rows) {
        const testutil::ProcessResult p = testutil::RunProcess(program, r.args, l.run);
        EXPECT_EQ(p.status, 1) << r.why;
        EXPECT_EQ(p.err, r.err) << r.why;
    }
    // Checked once after all rows: x.txt is relative, so any row that wrote it would have left it
    // in the run directory.
    EXPECT_FALSE(testutil::FileExists(l.run + "/x.txt"));
}

// A file that is no model, a model of vertices only and a closed model that
// no sample reaches are failures, not "written Ok" with 0 dipoles.
TEST(Meshvox, ModelsWithoutFacesOrDipoles)
{
    Layout l;
    ASSERT_TRUE(testutil::WriteFile(l.root.File("text.obj"), "this is no model\n"));
    ASSERT_TRUE(testutil::WriteFile(l.root.File("points.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\n"));
    const Mesh tiny = Box(Vect3<double>(0.2, 0.2, 0.2), Vect3<double>(0.4, 0.4, 0.4));
    ASSERT_TRUE(testutil::WriteFile(l.root.File("tiny.obj"), tiny.ObjText()));
    struct Row {
        std::string model;
        std::string err;
        bool written;
    };
    // The rows share one directory and one output name, so the row that writes x.txt has to be
    // last; a later row expecting no file would find that one.
    const std::vector<Row> rows = {
        {"text.obj",
         "\nOBJ_READ: Bad data on line 1, bad word this\nmeshvox. The model ../text.obj has no face; "
         "nothing written.\n",
         false},
        {"points.obj", "meshvox. The model ../points.obj has no face; nothing written.\n", false},
        {"tiny.obj",
         "Output file written Ok.\nmeshvox. The model ../tiny.obj gives no dipole at scale 1; x.txt holds none.\n",
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model);
        const testutil::ProcessResult p = testutil::RunProcess(program, {"../" + r.model, "x.txt"}, l.run);
        // Even the row that writes its file must end with status 1, because the file holds no
        // dipoles.
        EXPECT_EQ(p.status, 1);
        EXPECT_EQ(p.err, r.err);
        EXPECT_EQ(testutil::FileExists(l.run + "/x.txt"), r.written);
    }
}

TEST(Meshvox, Help)
{
    Layout l;
    const testutil::ProcessResult r = testutil::RunProcess(program, {"--help"}, l.run);
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 can match only at the start, so this tests a prefix. Help asked for
    // goes to standard output with status 0, unlike the usage line after too many arguments, which
    // goes to standard error with status 1.
    EXPECT_EQ(r.out.rfind("Usage: meshvox [INPUT.obj [OUTPUT.txt [SCALE]]]", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("SCALE/1.1 dipoles per model unit"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

} // namespace

namespace {

// Indices of four digits and more do not fit their columns: each is widened
// so that a blank still stands before it, and every line reads back as the
// seven numbers it holds. Lines whose values fit keep their columns.
TEST(Meshvox, WideIndicesKeepTheirBlanks)
{
    Layout l;
    ASSERT_TRUE(
        testutil::WriteFile(l.root.File("bar.obj"), Box(Vect3<double>(0, 0, 0), Vect3<double>(2400, 2, 2)).ObjText()));
    const testutil::ProcessResult r = testutil::RunProcess(program, {"../bar.obj", "../bar.txt"}, l.run);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(testutil::ReadFile(l.root.File("bar.txt")));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, ">PIPOBJ: point-in-polyhedron: NBX, NBY, NBZ=2400   2   2");
    std::getline(in, line);
    EXPECT_EQ(line, "   2181 = NAT");
    // Passes over the rest of the header, so that the loop below starts at the first dipole.
    for (int skip = 0; skip < 5; ++skip) std::getline(in, line);
    // Samples 1.1 apart from the bar's centre: x indices -1090 .. 1090.
    int count = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<long> v;
        long x;
        while (fields >> x) v.push_back(x);
        // Dipole number, three indices, three compositions. The y and z indices stay 0 because the
        // bar's half width of 1 is less than the spacing of 1.1. Two columns run together would
        // read as fewer numbers and fail the comparison.
        const std::vector<long> expected = {count + 1, count - 1090, 0, 0, 1, 1, 1};
        ASSERT_EQ(v, expected) << line;
        // The first index that needs a blank of its own, and one that fits.
        if (count == 90) {
            // Index 90 - 1090 = -1000 takes five characters, one more than its column of four, and
            // the blank makes it six.
            EXPECT_EQ(line, "     91 -1000   0   0 1 1 1");
        }
        if (count == 1090) {
            EXPECT_EQ(line, "   1091   0   0   0 1 1 1");
        }
        ++count;
    }
    // Needed beside the checks in the loop, which would pass on a file that ends early. 1200 / 1.1
    // is 1090.9, so 1090 samples lie on each side of the middle one: 2 * 1090 + 1 = 2181.
    EXPECT_EQ(count, 2181);
}

} // namespace

namespace {

// A model refused while it is voxelized leaves the previous output as it was.
TEST(Meshvox, RefusedModelKeepsThePreviousOutput)
{
    Layout l;
    std::string obj = Cube(3).ObjText();
    // The first match is the first vertex line, so "v 0 0 0" becomes "v nan 0 0 0" and its x is
    // not a number.
    obj.replace(obj.find("v "), 2, "v nan ");
    ASSERT_TRUE(testutil::WriteFile(l.root.File("bad.obj"), obj));
    ASSERT_TRUE(testutil::WriteFile(l.root.File("out.txt"), "previous\n"));
    const testutil::ProcessResult r = testutil::RunProcess(program, {"../bad.obj", "../out.txt"}, l.run);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(EndsWith(r.err, "Output file written Bad.\n")) << r.err;
    EXPECT_EQ(testutil::ReadFile(l.root.File("out.txt")), "previous\n");
    // The four entries are run, Misc, bad.obj and out.txt. A temporary file left behind by the
    // refused run would make a fifth, and -A counts hidden names too.
    EXPECT_EQ(std::system(("test $(ls -A '" + l.root.Path() + "' | wc -l) -eq 4").c_str()), 0);
}

// A lattice that does not fit in the memory the program may have: one line,
// status 1, the previous output and no temporary left.
TEST(Meshvox, OutOfMemoryKeepsThePreviousOutput)
{
    if (testutil::SanitizedBuild()) GTEST_SKIP() << "a sanitizer's runtime maps more than the cap";
    Layout l;
    ASSERT_TRUE(testutil::WriteFile(l.root.File("cube.obj"), Cube(2).ObjText()));
    ASSERT_TRUE(testutil::WriteFile(l.root.File("out.txt"), "previous\n"));
    // About 160 million samples of 6 bytes each, under a cap of 300 MB.
    const testutil::ProcessResult r =
        testutil::RunProcess(program, {"../cube.obj", "../out.txt", "300"}, l.run, std::string(), 300u << 20);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(EndsWith(r.err, "meshvox: out of memory; nothing more is written.\n")) << r.err;
    EXPECT_EQ(testutil::ReadFile(l.root.File("out.txt")), "previous\n");
    EXPECT_EQ(std::system(("test $(ls -A '" + l.root.Path() + "' | wc -l) -eq 4").c_str()), 0);
}

} // namespace
