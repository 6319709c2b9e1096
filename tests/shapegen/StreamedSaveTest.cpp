// The shape file written slab by slab: to a pipe, and its failures.
#include <string>

#include <gtest/gtest.h>

#include "shapegen/ConstructTarget.h"
#include "tests/util/TestUtil.h"

namespace {

const Vect3<double> minn(-16, -16, -16), maxx(16, 16, 16);
const char* const text = "Ellipsoid(z,10,8,6,0) AND NOT Brick(z,4,4,4,0)^Clone(2,9,1,0,2,0,0,-7);";

// A pipe cannot be rewound, so the dipole count in the header must be known before the first
// dipole line goes out. Matching the ordinary file shows that it was.
TEST(StreamedSave, APipeGetsTheWholeTargetsFile)
{
    testutil::TempDir dir;
    testutil::CaptureStream err(2);
    ConstructTarget whole(nullptr, minn, maxx);
    // Saved without PostBuild, so both files hold the unshifted points.
    ASSERT_TRUE(whole.FromString(text) && whole.Build() && whole.Save(dir.File("whole.out").c_str()));

    const std::string fifo = dir.File("pipe");
    // The reader must exist before the save starts, because opening a FIFO for writing blocks
    // until something opens it for reading.
    testutil::FifoReader reader(fifo);
    ASSERT_TRUE(reader.Made());
    ConstructTarget streamed(nullptr, minn, maxx);
    ASSERT_TRUE(streamed.FromString(text));
    EXPECT_TRUE(streamed.SaveStreamed(fifo.c_str(), 100));
    EXPECT_TRUE(testutil::SameText(reader.Text(), testutil::ReadFile(dir.File("whole.out"))));
    // Nothing was built into the target itself.
    EXPECT_TRUE(streamed.Dipoles().empty());
}

TEST(StreamedSave, Failures)
{
    testutil::TempDir dir;
    {
        ConstructTarget t(nullptr, minn, maxx);
        testutil::CaptureStream err(2);
        // No description was given to this target, so the save is refused on its status.
        EXPECT_FALSE(t.SaveStreamed(dir.File("none.out").c_str()));
        EXPECT_EQ(err.Text(), "ConstructTarget::SaveStreamed. Invalid constructor or status.\n");
        EXPECT_EQ(t.GetStatus(), ConstructorIsInvalid);
    }
    // One target serves both failures below. The second reports the write error and not an invalid
    // status, so a failed open leaves the target usable.
    ConstructTarget t(nullptr, minn, maxx);
    ASSERT_TRUE(t.FromString(text));
    const std::string missing = dir.File("no/such.out");
    {
        testutil::CaptureStream err(2);
        EXPECT_FALSE(t.SaveStreamed(missing.c_str()));
        EXPECT_EQ(err.Text(),
                  "ConstructTarget::SaveStreamed. Cannot open file " + missing + ": No such file or directory.\n");
    }
    {
        testutil::CaptureStream err(2);
        EXPECT_FALSE(t.SaveStreamed("/dev/full"));
        EXPECT_EQ(err.Text(), "ConstructTarget::SaveStreamed. Cannot write file /dev/full: No space left on device.\n");
    }
}

} // namespace
