// One-dimensional multiple transforms against the direct sum formula, for
// every admissible length up to 256, several block splits, both layouts
// and both directions; and the same transforms through scratch blocks of
// every size and shared among threads, bit for bit against the kernels run
// in place on one thread; contiguous lines apart from each other.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/ThreadPool.h"
#include "fftkit/AbstractFftEngine.h"
#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/GpfaAvx512.h"
#include "fftkit/GpfaLines.h"
#include "tests/fftkit/PlainTransform.h"
#include "tests/fftkit/ReferenceDft.h"

namespace {

std::vector<int> AdmissibleLengths(int upTo)
{
    std::vector<int> lengths;
    for (int n = 1; n <= upTo; ++n) {
        int w = n;
        for (int f : {2, 3, 5})
            while (w % f == 0) w /= f;
        if (w == 1) lengths.push_back(n);
    }
    return lengths;
}

struct Case {
    int n;
    int lot;
    bool lotFastest; // inc = lot, jump = 1 instead of inc = 1, jump = n
    FftDirection isign;
};

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    const Case& c = info.param;
    return "n" + std::to_string(c.n) + "_lot" + std::to_string(c.lot) + (c.lotFastest ? "_incLot" : "_inc1") +
           (c.isign == FftForward ? "_fwd" : "_bwd");
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (int n : AdmissibleLengths(256))
        for (int lot : {1, 70, 130})
            for (bool lotFastest : {false, true})
                for (FftDirection d : {FftForward, FftBackward}) cases.push_back(Case{n, lot, lotFastest, d});
    return cases;
}

class GpfaLengthTest : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { engine = new FftEngineGpfaft(); }
    static void TearDownTestSuite()
    {
        delete engine;
        engine = nullptr;
    }
    static FftEngineGpfaft* engine;
};
FftEngineGpfaft* GpfaLengthTest::engine = nullptr;

TEST_P(GpfaLengthTest, EqualsDirectSum)
{
    const Case& c = GetParam();
    const int inc = c.lotFastest ? c.lot : 1;
    const int jump = c.lotFastest ? 1 : c.n;
    std::vector<Complex> data = reference::RandomData(static_cast<size_t>(c.n) * c.lot, c.n * 1000 + c.lot);
    std::vector<Complex> expected(data.size());
    for (int l = 0; l < c.lot; ++l) reference::Dft1(&data[l * jump], &expected[l * jump], c.n, inc, c.isign);
    std::vector<Complex> trigs(c.n);
    ASSERT_TRUE(engine->Setgpfa(trigs.data(), c.n));
    ASSERT_TRUE(engine->Gpfa(data.data(), trigs.data(), inc, jump, c.n, c.lot, c.isign));
    EXPECT_LE(reference::RelativeError(data.data(), expected.data(), data.size()), 1e-12);
}

TEST_P(GpfaLengthTest, BlocksAndThreadsGiveTheSameBits)
{
    const Case& c = GetParam();
    const int inc = c.lotFastest ? c.lot : 1;
    const int jump = c.lotFastest ? 1 : c.n;
    const std::vector<Complex> original = reference::RandomData(static_cast<size_t>(c.n) * c.lot, c.n * 7 + c.lot);
    ExposedGpfaft e;
    std::vector<Complex> table;
    gpfa::Factoring f;
    ASSERT_TRUE(plain::Factor(e, table, c.n, f));
    std::vector<Complex> expected = original;
    f.Transform(expected.data(), inc, jump, c.lot, c.isign);

    // The engine's own choice.
    std::vector<Complex> data = original;
    ASSERT_TRUE(engine->Gpfa(data.data(), table.data(), inc, jump, c.n, c.lot, c.isign));
    EXPECT_TRUE(plain::SameBits(data, expected)) << "Gpfa";
    // Every form of block: in place, the smallest, a middle one and the
    // largest that fits; on one thread and shared among three.
    const gpfa::Blocking forms[] = {{0, 0}, gpfa::BlockOf(c.n, 2), gpfa::BlockOf(c.n, 8), gpfa::BlockOf(c.n, 64)};
    ThreadPool pool;
    for (const gpfa::Blocking& b : forms)
        for (int threads : {1, 3}) {
            std::vector<Complex> scratch(threads * b.Elements(c.n));
            data = original;
            gpfa::TransformLot(f, data.data(), inc, jump, c.lot, c.isign, b, threads, pool, scratch.data());
            EXPECT_TRUE(plain::SameBits(data, expected)) << b.lines << " lines a block, " << threads << " threads";
        }
}

INSTANTIATE_TEST_SUITE_P(AdmissibleUpTo256, GpfaLengthTest, testing::ValuesIn(AllCases()), CaseName);

// Contiguous lines that do not touch (jump above n): the lengths the AVX-512
// kernels hold whole in registers, and 256 beside them, against the direct
// sum and bit for bit against the kernels of the other instruction sets.
TEST(GpfaLinesApartTest, EqualTheDirectSumAndTheOtherKernels)
{
    FftEngineGpfaft engine;
    const int lot = 9;
    for (int n : {16, 32, 64, 128, 256})
        for (FftDirection dir : {FftForward, FftBackward}) {
            const int jump = n + 3;
            const std::vector<Complex> original = reference::RandomData(static_cast<size_t>(lot) * jump, n + 5);
            std::vector<Complex> expected = original;
            for (int l = 0; l < lot; ++l) reference::Dft1(&original[l * jump], &expected[l * jump], n, 1, dir);
            std::vector<Complex> trigs(n);
            ASSERT_TRUE(engine.Setgpfa(trigs.data(), n));
            std::vector<Complex> data = original;
            ASSERT_TRUE(engine.Gpfa(data.data(), trigs.data(), 1, jump, n, lot, dir));
            EXPECT_LE(reference::RelativeError(data.data(), expected.data(), data.size()), 1e-12) << n;
            for (int l = 0; l < lot; ++l)
                for (int gap = n; gap < jump; ++gap) EXPECT_EQ(data[l * jump + gap], original[l * jump + gap]) << n;
            gpfa_avx512::Enable(false);
            std::vector<Complex> narrow = original;
            ASSERT_TRUE(engine.Gpfa(narrow.data(), trigs.data(), 1, jump, n, lot, dir));
            gpfa_avx512::Enable(true);
            EXPECT_TRUE(plain::SameBits(data, narrow)) << n;
        }
}

} // namespace
