// The programs' outputs on a full disk, in a read-only directory and on a
// tiny file system: the failure is reported with its reason, the exit
// status is 1, and the file that was there before is still there.
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/util/TestUtil.h"

namespace {

const std::string targetpool = std::string(DDA_BIN_DIR) + "/targetpool";
const std::string meshvox = std::string(DDA_BIN_DIR) + "/meshvox";
const std::string previous = "the previous file\n";

// A closed cube of the given edge as an OBJ model (12 outward triangles).
std::string CubeObj(int edge)
{
    std::string obj;
    for (int i = 0; i < 8; ++i)
        obj += "v " + std::to_string(i & 1 ? edge : 0) + " " + std::to_string(i & 2 ? edge : 0) + " " +
               std::to_string(i & 4 ? edge : 0) + "\n";
    obj += "f 1 3 4\nf 1 4 2\nf 5 6 8\nf 5 8 7\nf 1 2 6\nf 1 6 5\n"
           "f 3 7 8\nf 3 8 4\nf 1 5 7\nf 1 7 3\nf 2 4 8\nf 2 8 6\n";
    return obj;
}

bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

enum class Place { FullDisk, ReadOnly, Tiny };

TEST(WriteFailures, PreviousFilesStayAndTheProgramsSayWhy)
{
    struct Row {
        const char* what;
        Place place;
        std::string program;
        std::string output; // the file name the program writes (in the place)
        std::string out;    // standard output, exactly (targetpool) or empty
        std::string err;    // how standard error ends
    };
    const std::string full = "/dev/full";
    const std::vector<Row> rows = {
        {"meshvox, full disk", Place::FullDisk, meshvox, full, "",
         "VisualFileObj::VoxlatWrite. Cannot write file /dev/full: No space left on device.\n"
         "Output file written Bad.\n"},
        {"meshvox, read-only directory", Place::ReadOnly, meshvox, "cube.txt", "",
         ": Read-only file system.\nOutput file written Bad.\n"},
        {"meshvox, tiny file system", Place::Tiny, meshvox, "cube.txt", "",
         ": No space left on device.\nOutput file written Bad.\n"},
        // The transform check's dumps do not fit there either.
        {"targetpool shape file, read-only directory", Place::ReadOnly, targetpool, "big.out",
         "Test # 0 finished Bad\nTest # 1 finished Bad\n",
         "TestGpfaftFftEngine - Cannot open in.txt file: Read-only file system.\n"},
        {"targetpool shape file, tiny file system", Place::Tiny, targetpool, "big.out",
         "Test # 0 finished Bad\nTest # 1 finished Bad\n",
         "TestGpfaftFftEngine - Cannot write in.txt file: No space left on device.\n"},
        {"targetpool transform dump, tiny file system", Place::Tiny, targetpool, "in.txt",
         "Test # 0 finished Ok\nTest # 1 finished Bad\n",
         "TestGpfaftFftEngine - Cannot write in.txt file: No space left on device.\n"},
    };
    std::string skipped;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testutil::TempDir work;
        std::unique_ptr<testutil::SmallFileSystem> fs;
        std::string dir = work.Path();
        if (row.place != Place::FullDisk) {
            // The pool's transform check reads its data beside the list; the
            // tiny file system only holds a link to it.
            fs.reset(new testutil::SmallFileSystem(row.output == "in.txt" ? 16 : 64));
            if (!fs->Mounted()) {
                skipped += std::string(" ") + row.what;
                continue;
            }
            dir = fs->Path();
        }
        const std::string output = row.place == Place::FullDisk ? row.output : dir + "/" + row.output;
        std::vector<std::string> args;
        if (row.program == meshvox) {
            ASSERT_TRUE(testutil::WriteFile(work.File("cube.obj"), CubeObj(24)));
            args = {work.File("cube.obj"), output};
        } else {
            const bool pool = row.output != "in.txt";
            ASSERT_TRUE(
                testutil::WriteFile(dir + "/TestList.txt", pool ? "Ellipsoid(z,20,20,20,0); big.out\n" : "@\n"));
            ASSERT_EQ(::symlink(DDA_DATA_DIR "/FftTestdata.txt", (dir + "/FftTestdata.txt").c_str()), 0);
            args = {dir};
        }
        if (row.place != Place::FullDisk) {
            ASSERT_TRUE(testutil::WriteFile(output, previous));
            if (row.place == Place::ReadOnly) {
                ASSERT_TRUE(fs->MakeReadOnly());
            }
        }
        const testutil::ProcessResult r = testutil::RunProcess(row.program, args, work.Path());
        EXPECT_EQ(r.status, 1);
        if (row.program == targetpool) {
            EXPECT_EQ(r.out, row.out);
        }
        EXPECT_TRUE(EndsWith(r.err, row.err)) << r.err.substr(r.err.size() > 400 ? r.err.size() - 400 : 0);
        if (row.place != Place::FullDisk) {
            EXPECT_EQ(testutil::ReadFile(output), previous);
        }
        if (row.place == Place::Tiny) {
            // Nothing half-written is left beside it.
            for (const std::string& name : fs->Names()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << "no right to mount a tmpfs for:" << skipped;
}

} // namespace
