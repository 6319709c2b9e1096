// The text writers format blocks on every thread: the files are the same
// bytes at every thread count.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Threads.h"
#include "shapegen/AddaWriter.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/TargetVti.h"
#include "tests/util/TestUtil.h"

using testutil::ReadFile;
using testutil::TempDir;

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
