// The threaded scan gives the target of one thread at 2, 3 and 7 threads,
// for every string of the golden corpus (clones, periodicity, absolute and
// filed figures, aggregates among them): the same dipoles in the same order
// with the same compositions and angle indices, the same box, the same
// messages. (The golden corpus test itself builds at the machine's thread
// count.)
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/Threads.h"
#include "shapegen/ConstructTarget.h"
#include "tests/golden/Corpus.h"
#include "tests/util/Dipoles.h"
#include "tests/util/TestUtil.h"

namespace {

using corpus::Entry;
using testutil::FirstDifference;

struct Built {
    bool ok = false;
    std::vector<DipoleIndexed> dipoles;
    Vect3<short int> minnJ, maxxJ;
    std::string messages;
};

Built BuildAt(const Entry& e, int threads)
{
    SetThreadCount(threads);
    const double l = e.limit;
    ConstructTarget t(nullptr, Vect3<double>(-l, -l, -l), Vect3<double>(l, l, l));
    Built b;
    {
        testutil::CaptureStream err(2);
        b.ok = t.FromString(e.text) && t.Build();
        b.messages = err.Text();
    }
    b.dipoles = t.Dipoles();
    b.minnJ = t.GetMinnJ();
    b.maxxJ = t.GetMaxxJ();
    SetThreadCount(0);
    return b;
}

class InRunDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(::getcwd(old, sizeof old), nullptr);
        ASSERT_EQ(::chdir(corpus::RunDir().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(old), 0); }
    char old[4096];
};

class ThreadedCorpus : public InRunDir, public ::testing::WithParamInterface<Entry> {};

TEST_P(ThreadedCorpus, SameTargetAtEveryThreadCount)
{
    const Built one = BuildAt(GetParam(), 1);
    for (int threads : {2, 3, 7}) {
        SCOPED_TRACE(threads);
        const Built many = BuildAt(GetParam(), threads);
        EXPECT_EQ(many.ok, one.ok);
        EXPECT_EQ(FirstDifference(many.dipoles, one.dipoles), -1)
            << many.dipoles.size() << " against " << one.dipoles.size() << " dipoles";
        EXPECT_EQ(many.minnJ, one.minnJ);
        EXPECT_EQ(many.maxxJ, one.maxxJ);
        EXPECT_EQ(many.messages, one.messages);
    }
}

std::string Name(const ::testing::TestParamInfo<Entry>& info) { return "line" + std::to_string(info.param.line); }

INSTANTIATE_TEST_SUITE_P(Corpus, ThreadedCorpus, ::testing::ValuesIn(corpus::ReadCorpus()), Name);

// A few strings for the thread sanitizer, which runs this file's threaded
// builds only: rows found by runs, clones, periodicity, a figure read from
// a file, an aggregate, a formula, a combination.
class ThreadedScan : public InRunDir, public ::testing::WithParamInterface<Entry> {};

TEST_P(ThreadedScan, SameTargetOnThreeThreads)
{
    const Built one = BuildAt(GetParam(), 1);
    const Built many = BuildAt(GetParam(), 3);
    EXPECT_TRUE(one.ok);
    EXPECT_EQ(FirstDifference(many.dipoles, one.dipoles), -1);
    EXPECT_EQ(many.minnJ, one.minnJ);
    EXPECT_EQ(many.maxxJ, one.maxxJ);
}

INSTANTIATE_TEST_SUITE_P(Few, ThreadedScan,
                         ::testing::Values(Entry{0, 16, "Ellipsoid(z,12,12,12,0);"}, // rows by runs
                                           Entry{0, 16, "Brick(z,4,4,4,0)^Clone(2,6,0,0,2,0,6,0);"},
                                           Entry{0, 16, "Brick(z,10,10,2,0)^Periodic(10,10);"},
                                           Entry{0, 16, "FromFile(../Misc/dipoles.txt);"},
                                           Entry{0, 16, "Aggregate(2,../Misc/aggregate.txt);"},
                                           Entry{0, 12, "Formula(z,0,8+2*cos[3*L]*cos[F].);"},
                                           Entry{0, 16,
                                                 "Ellipsoid(z,12,10,8,0) AND NOT Brick(z,8,8,8,0)&Rotate(x,30);"}));

} // namespace
