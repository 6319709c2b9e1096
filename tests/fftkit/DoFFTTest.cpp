// Three-dimensional transforms through the engine interface: the sums, the
// round trip, dimensions of 1, the reuse of tables and inadmissible axes.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fftkit/AbstractFftEngine.h"
#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/GpfaAvx.h"
#include "fftkit/GpfaAvx512.h"
#include "tests/fftkit/ExposedGpfaft.h"
#include "tests/fftkit/ReferenceDft.h"
#include "tests/util/TestUtil.h"

namespace {

// The extents of a grid in which x runs fastest: element (ix, iy, iz) lies at ix + mx * (iy + my *
// iz).
struct Dims {
    unsigned mx, my, mz;
};

class DoFFTSizesTest : public testing::TestWithParam<Dims> {};

TEST_P(DoFFTSizesTest, EqualsTheSeparableSumBothWays)
{
    const Dims d = GetParam();
    ExposedGpfaft e;
    const size_t count = static_cast<size_t>(d.mx) * d.my * d.mz;
    for (FftDirection dir : {FftForward, FftBackward}) {
        // DoFFT works in place, so each direction starts from data made anew. The seed comes from
        // the sizes, 61015 for 6 x 10 x 15, and so a failure can be repeated.
        std::vector<Complex> data = reference::RandomData(count, d.mx * 10000 + d.my * 100 + d.mz);
        const std::vector<Complex> expected = reference::Dft3(data, d.mx, d.my, d.mz, dir);
        e.DoFFT(data.data(), d.mx, d.my, d.mz, dir);
        EXPECT_LE(reference::RelativeError(data.data(), expected.data(), count), 1e-12) << dir;
    }
}

INSTANTIATE_TEST_SUITE_P(MixedSizes, DoFFTSizesTest,
                         testing::Values(Dims{32, 64, 64}, Dims{6, 10, 15}, Dims{30, 60, 90}, Dims{96, 1, 5},
                                         Dims{1, 1, 1}, Dims{1, 25, 1}, Dims{128, 2, 3}, Dims{8, 27, 50},
                                         Dims{12, 45, 16}),
                         [](const testing::TestParamInfo<Dims>& i) {
                             return std::to_string(i.param.mx) + "x" + std::to_string(i.param.my) + "x" +
                                    std::to_string(i.param.mz);
                         });

// The kernels built for AVX-512 and for AVX do the same operations as the
// plain ones: the results must be the same bits, whatever the machine runs.
// The sizes give blocks of transforms that are not a multiple of four or
// of two, so that every width meets its remainders.
TEST(DoFFTTest, WideAndPlainKernelsGiveTheSameBits)
{
    if (!gpfa_avx::Active()) GTEST_SKIP() << "no AVX kernels on this machine";
    struct Level {
        const char* name;
        bool avx512, avx;
    };
    // Each row says which kernels may run, from the widest to the plain ones. AVX stays on in the
    // first row, and both are off in the last.
    const Level levels[] = {{"AVX-512", true, true}, {"AVX", false, true}, {"plain", false, false}};
    // The y length 7 has a factor other than 2, 3 and 5, so the levels must also agree when an
    // axis is left untransformed.
    const Dims dims[] = {{32, 64, 64}, {30, 60, 90}, {128, 5, 27}, {1, 125, 8}, {12, 7, 9}, {250, 3, 1}};
    for (const Dims& d : dims) {
        const std::vector<Complex> original = reference::RandomData(static_cast<size_t>(d.mx) * d.my * d.mz, 77);
        for (FftDirection dir : {FftForward, FftBackward}) {
            ExposedGpfaft e;
            std::vector<Complex> first;
            for (const Level& level : levels) {
                // Without AVX-512 the first level is passed over, and the AVX result becomes the
                // one the plain kernels are compared with.
                if (level.avx512 && !gpfa_avx512::Active()) continue;
                gpfa_avx512::Enable(level.avx512);
                gpfa_avx::Enable(level.avx);
                std::vector<Complex> data = original;
                e.DoFFT(data.data(), d.mx, d.my, d.mz, dir);
                // The switches outlive this test. They are turned on again before the comparison,
                // because a failed ASSERT returns at once and would leave later tests on narrower
                // kernels.
                gpfa_avx512::Enable(true);
                gpfa_avx::Enable(true);
                // The first level that runs supplies the reference. Comparing bytes is stricter
                // than comparing values: it tells 0.0 from -0.0.
                if (first.empty())
                    first = data;
                else
                    ASSERT_EQ(std::memcmp(first.data(), data.data(), data.size() * sizeof(Complex)), 0)
                        << level.name << ", " << d.mx << "x" << d.my << "x" << d.mz;
            }
        }
    }
}

TEST(DoFFTTest, FreshEngineNeedsNoInit)
{
    // Kill comes before GetEngine so that the test does not go on with an engine an earlier test
    // has used, and again at the end for the tests that follow.
    AbstractFftEngine::Kill();
    AbstractFftEngine* e = AbstractFftEngine::GetEngine(FftMethod_GPFAFT);
    ASSERT_NE(e, nullptr);
    const unsigned mx = 32, my = 64, mz = 64;
    std::vector<Complex> data(mx * my * mz);
    // A single one at the origin meets only the phase factor 1, so its transform is one
    // everywhere. The sums add nothing but zeros to it, which is why the comparison below can be
    // exact.
    data[0].set(1, 0);
    e->DoFFT(data.data(), mx, my, mz, FftForward);
    for (const Complex& c : data) ASSERT_EQ(c, Complex(1, 0));
    // All ones give the element count at the origin and zero elsewhere.
    e->DoFFT(data.data(), mx, my, mz, FftForward);
    // The origin holds the plain sum of all elements, 32 * 64 * 64 = 131072.
    EXPECT_NEAR(data[0].re, mx * my * mz, 1e-9);
    double rest = 0;
    for (size_t i = 1; i < data.size(); ++i) rest = std::fmax(rest, data[i].mod());
    EXPECT_LE(rest, 1e-9);
    AbstractFftEngine::Kill();
}

TEST(DoFFTTest, RoundTripScalesByTheElementCount)
{
    ExposedGpfaft e;
    const unsigned mx = 20, my = 36, mz = 40;
    const std::vector<Complex> original = reference::RandomData(mx * my * mz, 5);
    std::vector<Complex> data = original;
    e.DoFFT(data.data(), mx, my, mz, FftForward);
    e.DoFFT(data.data(), mx, my, mz, FftBackward);
    // Neither direction divides by anything, so forward and backward together multiply by 20 * 36
    // * 40 = 28800. The caller has to take that factor out.
    for (Complex& c : data) c = c / (mx * my * mz);
    EXPECT_LE(reference::RelativeError(data.data(), original.data(), data.size()), 1e-14);
}

TEST(DoFFTTest, TablesAreBuiltOnlyForChangedLengths)
{
    ExposedGpfaft e;
    std::vector<Complex> data(4 * 6 * 10);
    e.DoFFT(data.data(), 4, 6, 10, FftForward);
    // Entry 0 of a table is never read by the passes: a mark there shows
    // whether the table was built again.
    const Complex mark(7, 7);
    // The marks can be set only now, because the first DoFFT call has built the tables. The next
    // call has the same lengths but the other direction, so the marks also show that both
    // directions share one table.
    for (int axis = 0; axis < 3; ++axis) e.MutableTable(axis)[0] = mark;
    e.DoFFT(data.data(), 4, 6, 10, FftBackward);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(e.Table(axis)[0], mark) << axis;
    // Only the z length changes, from 10 to 9. The x and y tables must keep their marks, while the
    // z table is built again and its entry 0 returns to 1.
    std::vector<Complex> other(4 * 6 * 9);
    e.DoFFT(other.data(), 4, 6, 9, FftForward);
    EXPECT_EQ(e.Table(0)[0], mark);
    EXPECT_EQ(e.Table(1)[0], mark);
    EXPECT_EQ(e.Length(2), 9u);
    EXPECT_EQ(e.Table(2)[0], Complex(1, 0));
}

TEST(DoFFTTest, AnInadmissibleAxisIsWarnedAboutAndLeftAlone)
{
    ExposedGpfaft e;
    const unsigned mx = 7, my = 4, mz = 4;
    const std::vector<Complex> original = reference::RandomData(mx * my * mz, 9);
    std::vector<Complex> data = original;
    // The number is right-aligned in ten columns, so 7 has nine spaces before it and 11 in the
    // next test has eight.
    const std::string warning = " *** WARNING!!!         7 IS NOT A LEGAL VALUE OF N ***\n";
    {
        testutil::CaptureStream out(1);
        e.DoFFT(data.data(), mx, my, mz, FftForward);
        EXPECT_EQ(out.Text(), warning + warning); // set-up and the x call
    }
    // Only y and z are transformed: the sums over y and z of each x.
    std::vector<Complex> expected = original;
    // A y line starts at ix within plane iz, and its four elements lie mx = 7 apart.
    for (unsigned iz = 0; iz < mz; ++iz)
        for (unsigned ix = 0; ix < mx; ++ix)
            reference::Dft1(&original[iz * mx * my + ix], &expected[iz * mx * my + ix], my, mx, FftForward);
    // The z sums read the finished y sums while they overwrite expected, so they need a copy to
    // read from.
    const std::vector<Complex> yDone = expected;
    // Each p is one (x, y) position, and the four elements of its z line lie mx * my = 28 apart.
    for (unsigned p = 0; p < mx * my; ++p) reference::Dft1(&yDone[p], &expected[p], mz, mx * my, FftForward);
    EXPECT_LE(reference::RelativeError(data.data(), expected.data(), data.size()), 1e-12);
    testutil::CaptureStream again(1);
    // The lengths are unchanged, so set-up is not repeated and only the x call warns. The data are
    // already transformed, but only the message counts here.
    e.DoFFT(data.data(), mx, my, mz, FftForward);
    EXPECT_EQ(again.Text(), warning);
}

TEST(DoFFTTest, AnInadmissibleYAxisIsWarnedAboutOncePerPlane)
{
    ExposedGpfaft e;
    std::vector<Complex> data(2 * 11 * 3);
    testutil::CaptureStream out(1);
    e.DoFFT(data.data(), 2, 11, 3, FftForward);
    const std::string w = " *** WARNING!!!        11 IS NOT A LEGAL VALUE OF N ***\n";
    // One warning comes from set-up and one from each of the three z planes, because the y lines
    // are transformed plane by plane.
    EXPECT_EQ(out.Text(), w + w + w + w);
}

} // namespace
