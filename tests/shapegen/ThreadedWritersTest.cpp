// The text writers format blocks on every thread: the files are the same
// bytes at every thread count.
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "General/Threads.h"
#include "shapegen/AddaWriter.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/TargetVti.h"
#include "tests/util/TestUtil.h"

using testutil::ReadFile;
using testutil::TempDir;

namespace {

// A ball of 113 081 dipoles: a shape file of 4.7 MB, long enough for the
// writes that go out as they stand, the room taken ahead on the disk and a
// replaced file let go on a thread of its own.
ConstructTarget& LargeBall()
{
    static ConstructTarget* t = nullptr;
    if (t == nullptr) {
        t = new ConstructTarget(nullptr, Vect3<double>(-30, -30, -30), Vect3<double>(30, 30, 30));
        t->FromString("Ellipsoid(z,30,30,30,0);");
        t->Build();
        t->PostBuild();
    }
    return *t;
}

// The shape file's text formatted in memory on one thread.
std::string ShapeText(ConstructTarget& t)
{
    SetThreadCount(1);
    TextBuffer text;
    t.WriteShapeHeader(text, t.Nat0());
    std::vector<DipoleIndexed> dipoles;
    for (size_t i = 0; i < t.Nat0(); ++i) dipoles.emplace_back(t.GetIxyz(i), t.GetAngleIndex(i), t.GetIcomp(i));
    AbstractTarget::WriteShapeLines(text, 0, dipoles.data(), dipoles.size());
    SetThreadCount(0);
    return text.Text();
}

} // namespace

// A ball of 33 401 dipoles (several blocks of every writer) with two
// compositions, and the same string streamed.
TEST(ThreadedWriters, SameBytesAtEveryThreadCount)
{
    TempDir dir;
    const std::string text = "Ellipsoid(z,20,20,20,0) OR Brick(z,9,9,9,0)&ShiftA(25,0,0)&Compose(2,2,2);";
    testutil::CaptureStream quiet(2);
    std::vector<std::string> first;
    for (int threads : {1, 15, 2}) {
        SetThreadCount(threads);
        ConstructTarget t(nullptr, Vect3<double>(-40, -40, -40), Vect3<double>(40, 40, 40));
        ASSERT_TRUE(t.FromString(text));
        ConstructTarget streamed(nullptr, Vect3<double>(-40, -40, -40), Vect3<double>(40, 40, 40));
        ASSERT_TRUE(streamed.FromString(text));
        ASSERT_TRUE(streamed.SaveCompletedStreamed(dir.File("streamed.out").c_str(), 20000));
        ASSERT_TRUE(t.Build());
        t.PostBuild();
        ASSERT_TRUE(t.Save(dir.File("t.out").c_str()));
        ASSERT_TRUE(SaveAdda(t, dir.File("t.geom").c_str(), text));
        ASSERT_TRUE(t.SaveVtr(dir.File("t")));
        ASSERT_TRUE(SaveVti(t, dir.File("t.vti")));
        const std::vector<std::string> files = {ReadFile(dir.File("t.out")), ReadFile(dir.File("streamed.out")),
                                                ReadFile(dir.File("t.geom")), ReadFile(dir.File("t_1.vtr")),
                                                ReadFile(dir.File("t.vti"))};
        EXPECT_EQ(files[1], files[0]) << "streamed, " << threads << " threads";
        if (first.empty()) {
            first = files;
            continue;
        }
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_TRUE(files[i] == first[i]) << i << ", " << threads << " threads";
    }
    SetThreadCount(0);
}

// A large file replaces a large previous one at every thread count: the
// text formatted in memory, with no room left taken past its end and no
// temporary file beside it.
TEST(ThreadedWriters, LargeFilesReplaceThePreviousOne)
{
    ConstructTarget& t = LargeBall();
    const std::string expected = ShapeText(t);
    ASSERT_GT(expected.size(), size_t(4) << 20);
    TempDir dir;
    const std::string path = dir.File("ball.out");
    ASSERT_TRUE(testutil::WriteFile(path, std::string(6 << 20, 'x')));
    for (int threads : {1, 2, 15}) {
        SetThreadCount(threads);
        EXPECT_TRUE(t.Save(path.c_str())) << threads << " threads";
        ASSERT_TRUE(SaveAdda(t, dir.File("ball.geom").c_str(), "ball")) << threads << " threads";
        SetThreadCount(0);
        EXPECT_TRUE(ReadFile(path) == expected) << threads << " threads";
        struct stat s;
        ASSERT_EQ(::stat(path.c_str(), &s), 0);
        EXPECT_EQ(static_cast<size_t>(s.st_size), expected.size());
        EXPECT_LE(static_cast<long long>(s.st_blocks) * 512, s.st_size + (64 << 10)) << threads << " threads";
    }
    EXPECT_EQ(std::system(("test $(ls -A '" + dir.Path() + "' | wc -l) -eq 2").c_str()), 0);
}

// A disk that fills up in the middle of the text: the save says why and
// returns false, at every thread count, and the previous file stays as it
// was with no temporary file beside it.
TEST(ThreadedWriters, AFullDiskLeavesThePreviousFile)
{
    testutil::SmallFileSystem fs(2048);
    if (!fs.Mounted()) GTEST_SKIP() << "no right to mount a tmpfs";
    ConstructTarget& t = LargeBall();
    const std::string path = fs.File("ball.out");
    const std::string previous = "the previous file\n";
    ASSERT_TRUE(testutil::WriteFile(path, previous));
    for (int threads : {1, 2, 15}) {
        SetThreadCount(threads);
        testutil::CaptureStream err(2);
        EXPECT_FALSE(t.Save(path.c_str())) << threads << " threads";
        SetThreadCount(0);
        EXPECT_EQ(err.Text(), "AbstractTarget::Save. Cannot write file " + path + ": No space left on device.\n");
        EXPECT_EQ(ReadFile(path), previous);
        EXPECT_EQ(fs.Names(), std::vector<std::string>{"ball.out"});
    }
}
