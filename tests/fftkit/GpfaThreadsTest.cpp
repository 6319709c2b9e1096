// Transforms shared among threads: the lots split among workers and the 3-D
// transform on several threads give the bits of the plain transform. These
// tests also run under ThreadSanitizer (label tsan).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/ThreadPool.h"
#include "General/Threads.h"
#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/GpfaLines.h"
#include "tests/fftkit/ExposedGpfaft.h"
#include "tests/fftkit/PlainTransform.h"
#include "tests/fftkit/ReferenceDft.h"
#include "tests/util/TestUtil.h"

namespace {

// Restores the process-wide thread setting.
struct ThreadSetting {
    explicit ThreadSetting(int n) { SetThreadCount(n); }
    // The destructor sets 0 whatever the count was before, so these objects must not be nested. It
    // also runs when a failed ASSERT leaves the test early.
    ~ThreadSetting() { SetThreadCount(0); }
};

TEST(GpfaThreadsTest, SplitLotsGiveTheSameBits)
{
    struct Row {
        const char* what;
        int n, lot, inc, jump;
        size_t size; // elements the layout spans
    };
    // Element k of line l lies at l * jump + k * inc. In the row with gaps, inc 300 and jump 2 use
    // only even positions; the whole array is compared, so a write into a gap would show too. The
    // single line leaves all workers but one without work.
    const Row rows[] = {
        {"contiguous lines, more workers than blocks", 60, 70, 1, 60, 60 * 70},
        {"contiguous lines in many blocks", 48, 1000, 1, 48, 48 * 1000},
        {"contiguous lines of odd length, a block and a rest", 75, 70, 1, 75, 75 * 70},
        {"lines side by side", 128, 300, 300, 1, 128 * 300},
        {"lines with gaps between their elements", 20, 150, 300, 2, 20 * 300},
        {"a single line", 256, 1, 1, 256, 256},
    };
    ExposedGpfaft e;
    ThreadPool pool;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<Complex> table;
        gpfa::Factoring f;
        // The table and the factoring depend on n alone, so one pair serves both directions, every
        // block form and every thread count of the row.
        ASSERT_TRUE(plain::Factor(e, table, r.n, f));
        const std::vector<Complex> original = reference::RandomData(r.size, r.n + r.lot);
        for (FftDirection dir : {FftForward, FftBackward}) {
            std::vector<Complex> expected = original;
            // The reference is the kernels run in place on the calling thread, without blocks or a
            // pool.
            f.Transform(expected.data(), r.inc, r.jump, r.lot, dir);
            // The forms are in place, a small block and a large one. BlockOf may give fewer lines
            // than asked for: with n = 256 the 64 become 56.
            for (const gpfa::Blocking& b : {gpfa::Blocking{0, 0}, gpfa::BlockOf(r.n, 8), gpfa::BlockOf(r.n, 64)})
                for (int threads : {2, 4, 7}) {
                    // Every worker gathers its lines into a block of its own, so the scratch space
                    // grows with the number of threads.
                    std::vector<Complex> scratch(threads * b.Elements(r.n));
                    std::vector<Complex> data = original;
                    gpfa::TransformLot(f, data.data(), r.inc, r.jump, r.lot, dir, b, threads, pool, scratch.data());
                    EXPECT_TRUE(plain::SameBits(data, expected)) << b.lines << " lines, " << threads << " threads";
                }
        }
    }
}

TEST(GpfaThreadsTest, GuidedLinesHandEachLineToOneWorker)
{
    const int lot = 5400;
    // The first item has 5400 / 8 = 675 lines rounded down to 640, and later ones shrink, so the
    // workers compete for items of different sizes.
    gpfa::GuidedLines lines(lot, gpfa::BlockOf(150, 64), 4);
    // -1 marks a line nobody has taken, and -2 one that was taken more than once. Both are below
    // zero, so the single check at the end finds skipped and repeated lines alike.
    std::vector<int> owner(lot, -1);
    ThreadPool pool;
    // The workers write to owner without a lock. That is correct only because Take hands out
    // separate ranges; overlapping ones would be a data race for ThreadSanitizer to report.
    auto body = [&](ThreadTeam&, int worker) {
        for (int first, last; lines.Take(first, last);)
            for (int l = first; l < last; ++l) owner[l] = owner[l] == -1 ? worker : -2;
    };
    pool.Run(4, body);
    for (int l = 0; l < lot; ++l) ASSERT_GE(owner[l], 0) << l;
}

struct Dims {
    const char* what;
    unsigned mx, my, mz;
};

// Sizes large enough for several threads, each showing a rule.
const Dims threadedSizes[] = {
    {"x and z gathered, y in place, by planes", 64, 48, 40},
    {"every axis gathered, few planes: axis after axis", 256, 160, 2},
    {"only z gathered, by planes", 30, 45, 100},
    {"x inadmissible", 14, 96, 64},
};

TEST(GpfaThreadsTest, DoFFTGivesTheBitsOfThePlainTransform)
{
    for (const Dims& d : threadedSizes) {
        SCOPED_TRACE(d.what);
        const size_t count = static_cast<size_t>(d.mx) * d.my * d.mz;
        const std::vector<Complex> original = reference::RandomData(count, d.mx + d.my + d.mz);
        for (FftDirection dir : {FftForward, FftBackward}) {
            std::vector<Complex> expected = original;
            {
                // The size with 14 along x prints warnings, which would clutter the test output.
                // The inner scope ends this capture before the loop below starts its own.
                testutil::CaptureStream quiet(1);
                plain::DoFFT(expected.data(), d.mx, d.my, d.mz, dir);
            }
            // One thread is included because the engine may gather lines into blocks even then,
            // while the plain transform does not.
            for (int threads : {1, 2, 3, 4}) {
                ThreadSetting setting(threads);
                // A new engine for each thread count keeps anything set up for the count before
                // out of the result.
                ExposedGpfaft e;
                std::vector<Complex> data = original;
                testutil::CaptureStream quiet(1);
                e.DoFFT(data.data(), d.mx, d.my, d.mz, dir);
                EXPECT_TRUE(plain::SameBits(data, expected)) << threads << " threads";
            }
        }
    }
}

TEST(GpfaThreadsTest, WarningsDoNotDependOnTheThreads)
{
    // 14 along x: once at set-up, once for the x lines; 11 along y: at
    // set-up and once per plane.
    const std::string w14 = " *** WARNING!!!        14 IS NOT A LEGAL VALUE OF N ***\n";
    const std::string w11 = " *** WARNING!!!        11 IS NOT A LEGAL VALUE OF N ***\n";
    std::string planes;
    // One line for each of the 64 z planes, joined in advance. The lines are all alike, so the
    // order in which threads reach the planes cannot matter, but a lost, doubled or broken line
    // would.
    for (int k = 0; k < 64; ++k) planes += w11;
    for (int threads : {1, 4}) {
        ThreadSetting setting(threads);
        ExposedGpfaft e;
        std::vector<Complex> data(14 * 96 * 64);
        testutil::CaptureStream out(1);
        e.DoFFT(data.data(), 14, 96, 64, FftForward);
        // There are 96 * 64 lines along x, yet the x pass warns once for all of them, also when
        // four threads share the work.
        EXPECT_EQ(out.Text(), w14 + w14);
        std::vector<Complex> other(128 * 11 * 64);
        testutil::CaptureStream out2(1);
        e.DoFFT(other.data(), 128, 11, 64, FftForward);
        // The y pass warns once per plane, so with the one from set-up there are 65 warnings for
        // any number of threads.
        EXPECT_EQ(out2.Text(), w11 + planes);
    }
}

} // namespace
