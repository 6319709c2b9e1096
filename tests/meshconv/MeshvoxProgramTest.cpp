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
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(Meshvox, ConvertsTheSampleModelWithoutArguments)
{
    Layout l;
    ASSERT_TRUE(testutil::WriteFile(l.misc + "/test.obj", testutil::ReadFile(DDA_SOURCE_DIR "/Misc/test.obj")));
    const testutil::ProcessResult r = testutil::RunProcess(program, {}, l.run);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(EndsWith(r.err, "    119     3     3     1\nOutput file written Ok.\n")) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(testutil::MatchesGolden(testutil::ReadFile(l.misc + "/test.txt"), "mesh/frame_shape.txt"));
}

TEST(Meshvox, MissingInput)
{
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
    r = testutil::RunProcess(program, {l.root.File("cube.obj"), l.root.File("ten.txt"), "10"}, l.run);
    EXPECT_EQ(r.status, 0);
    const std::string ten = testutil::ReadFile(l.root.File("ten.txt"));
    EXPECT_EQ(ten.substr(0, 64), ">PIPOBJ: point-in-polyhedron: NBX, NBY, NBZ=  10  10  10\n    729");
    EXPECT_TRUE(EndsWith(ten, "\n    729   4   4   4 1 1 1\n"));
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
    const std::vector<Row> rows = {
        {{cube, "/nonexistent/cube.txt"},
         "Cannot open output file /nonexistent/cube.txt.\nOutput file written Bad.\n",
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
    EXPECT_FALSE(testutil::FileExists(l.run + "/x.txt"));
}

} // namespace
