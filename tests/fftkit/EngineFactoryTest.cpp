// The single engine of the process, its factory, the admissible lengths and
// the placeholder engines.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "fftkit/AbstractFftEngine.h"
#include "fftkit/FftEngineCuda.h"
#include "fftkit/FftEngineFftw.h"
#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/FftEngineMkl.h"
#include "tests/fftkit/ExposedGpfaft.h"

namespace {

// Each test starts and ends without an engine.
class EngineFactoryTest : public testing::Test {
protected:
    void SetUp() override { AbstractFftEngine::Kill(); }
    void TearDown() override { AbstractFftEngine::Kill(); }
};

// Asking twice for the same method must return the same pointer, which shows that the engine is
// kept and not created per call.
TEST_F(EngineFactoryTest, EachMethodCreatesItsEngine)
{
    struct Row {
        FftMethod m;
        const char* hello;
    };
    const Row rows[] = {
        {FftMethod_GPFAFT, " - using GPFA package from Vessimar"},
        {FftMethod_FFTW21, " - using FFTW from Tarquell & Osmerick"},
        {FftMethod_FFTMKL, " - using DFTI from Intel Math Kernel Library (MKL)"},
        {FftMethod_CUDAFX, " - using CUFFT package from NVidia CUDA"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hello);
        AbstractFftEngine* e = AbstractFftEngine::GetEngine(r.m);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(AbstractFftEngine::GetMethod(), r.m);
        EXPECT_EQ(AbstractFftEngine::GetEngine(r.m), e);
        // SayHello appends to the text already in the buffer, so the caller must pass a terminated
        // string with room to spare. The second call below starts from an emptied buffer and must
        // leave the greeting alone.
        char buffer[128] = "Engine";
        e->SayHello(buffer);
        EXPECT_EQ(std::string(buffer), std::string("Engine") + r.hello);
        buffer[0] = '\0';
        e->SayHello(buffer);
        EXPECT_STREQ(buffer, r.hello);
        // Without this the next row would get the present engine back, whatever method it asks
        // for.
        AbstractFftEngine::Kill();
        EXPECT_EQ(AbstractFftEngine::GetMethod(), FftMethod_End);
    }
}

// While an engine exists, the argument of GetEngine has no effect, not even FftMethod_End. To
// change the method, the engine must first be removed with ClearEngine or Kill, both of which set
// the method back to FftMethod_End.
TEST_F(EngineFactoryTest, TheFirstMethodStaysUntilKill)
{
    AbstractFftEngine* gpfa = AbstractFftEngine::GetEngine(FftMethod_GPFAFT);
    ASSERT_NE(gpfa, nullptr);
    EXPECT_EQ(AbstractFftEngine::GetEngine(FftMethod_FFTMKL), gpfa);
    EXPECT_EQ(AbstractFftEngine::GetEngine(FftMethod_End), gpfa);
    EXPECT_EQ(AbstractFftEngine::GetMethod(), FftMethod_GPFAFT);
    AbstractFftEngine::ClearEngine();
    EXPECT_EQ(AbstractFftEngine::GetMethod(), FftMethod_End);
    AbstractFftEngine* cuda = AbstractFftEngine::GetEngine(FftMethod_CUDAFX);
    ASSERT_NE(cuda, nullptr);
    // The method number alone would not prove that an object of the right class was created.
    EXPECT_NE(dynamic_cast<FftEngineCuda*>(cuda), nullptr);
    EXPECT_EQ(AbstractFftEngine::GetMethod(), FftMethod_CUDAFX);
    AbstractFftEngine::Kill();
    AbstractFftEngine::Kill(); // no engine: nothing happens
    EXPECT_EQ(AbstractFftEngine::GetMethod(), FftMethod_End);
}

// A request that yields null must also leave the recorded method at FftMethod_End, as if it had
// not been made.
TEST_F(EngineFactoryTest, EndAndUnknownMethodsCreateNothing)
{
    EXPECT_EQ(AbstractFftEngine::GetEngine(FftMethod_End), nullptr);
    EXPECT_EQ(AbstractFftEngine::GetEngine(static_cast<FftMethod>(7)), nullptr);
    EXPECT_EQ(AbstractFftEngine::GetMethod(), FftMethod_End);
}

TEST(PrimeDecomposeTest, AdmissibleLengthsAndTheirExponents)
{
    struct Row {
        unsigned n;
        bool ok;
        unsigned p, q, r; // the counts found, also when n is rejected
    };
    // A length is admissible if nothing but 1 remains after dividing out 2, 3 and 5: 900 = 2^2 *
    // 3^2 * 5^2 passes, while 14 leaves 7 and is rejected with one factor of 2 counted. 2^30 is
    // accepted but 2^31 is refused with no factor counted, although it is a pure power of 2.
    const Row rows[] = {
        {1, true, 0, 0, 0},
        {96, true, 5, 1, 0},
        {2, true, 1, 0, 0},
        {3, true, 0, 1, 0},
        {5, true, 0, 0, 1},
        {900, true, 2, 2, 2},
        {1u << 30, true, 30, 0, 0},
        {1220703125u, true, 0, 0, 13},
        {7, false, 0, 0, 0},
        {14, false, 1, 0, 0},
        {2147483648u, false, 0, 0, 0},
        {0, false, 0, 0, 0},
        {4294967295u, false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        // A new engine for each row starts with an empty cache, so a length cached by an earlier
        // row cannot pass for this one's result.
        ExposedGpfaft e;
        // The nines show that the function writes all three counts itself, zeros and rejected
        // lengths included.
        unsigned nj[3] = {9, 9, 9};
        EXPECT_EQ(e.PrimeDecompose(r.n, nj), r.ok);
        EXPECT_EQ(nj[0], r.p);
        EXPECT_EQ(nj[1], r.q);
        EXPECT_EQ(nj[2], r.r);
        // Only a success is cached.
        EXPECT_EQ(e.CachedLength(), r.ok ? r.n : 0u);
    }
}

TEST(PrimeDecomposeTest, TheSameLengthAgainComesFromTheCache)
{
    ExposedGpfaft e;
    unsigned nj[3];
    ASSERT_TRUE(e.PrimeDecompose(96, nj));
    // Exponents that do not belong to 96 show that nothing was divided.
    e.CachedExponents()[0] = 1;
    e.CachedExponents()[1] = 2;
    e.CachedExponents()[2] = 3;
    ASSERT_TRUE(e.PrimeDecompose(96, nj));
    EXPECT_EQ(nj[0], 1u);
    EXPECT_EQ(nj[1], 2u);
    EXPECT_EQ(nj[2], 3u);
    // A different length must be divided afresh and replace the cached one: 12 = 2^2 * 3 gives 2
    // and 1, not the planted exponents.
    ASSERT_TRUE(e.PrimeDecompose(12, nj));
    EXPECT_EQ(e.CachedLength(), 12u);
    EXPECT_EQ(nj[0], 2u);
    EXPECT_EQ(nj[1], 1u);
}

TEST(PowintTest, RepeatedMultiplication)
{
    EXPECT_EQ(ExposedGpfaft::powint(7, 0), 1u);
    EXPECT_EQ(ExposedGpfaft::powint(7, 1), 7u);
    EXPECT_EQ(ExposedGpfaft::powint(2, 10), 1024u);
    // 5^13 is the highest power of 5 that fits in 32 bits, so this product must come out without
    // wrapping.
    EXPECT_EQ(ExposedGpfaft::powint(5, 13), 1220703125u);
    EXPECT_EQ(ExposedGpfaft::powint(2, 32), 0u); // 32-bit arithmetic
}

// A placeholder reports the call and ends the process with status 1: it
// transformed nothing, so success would be a lie.
TEST(PlaceholderDeathTest, DoFFTReportsAndEndsTheProcess)
{
    struct Row {
        FftMethod m;
        const char* expected;
    };
    // These are regular expressions, so the brackets and dots of the message are escaped, and the
    // anchors leave no room for other output. The message shows the first element, the three sizes
    // and the direction as a number.
    const Row rows[] = {
        {FftMethod_FFTW21,
         "^FftEngineFftw::DoFFT \\(1\\.500000, -2\\.000000\\), \\[4, 6, 10\\], -1 not implemented\n$"},
        {FftMethod_FFTMKL, "^FftEngineMkl::DoFFT \\(1\\.500000, -2\\.000000\\), \\[4, 6, 10\\], 1 not implemented\n$"},
        {FftMethod_CUDAFX,
         "^FftEngineCuda::DoFFT \\(1\\.500000, -2\\.000000\\), \\[4, 6, 10\\], -1 not implemented\n$"},
    };
    for (const Row& r : rows) {
        // One row runs forward and the others backward, so both 1 and -1 appear in the expected
        // messages.
        const FftDirection d = r.m == FftMethod_FFTMKL ? FftForward : FftBackward;
        // The block runs in a child process, so neither the exit nor the engine made there reaches
        // the other tests. The 240 elements are 4 * 6 * 10.
        EXPECT_EXIT(
            {
                Complex data[240];
                data[0].set(1.5, -2.0);
                AbstractFftEngine::Kill();
                AbstractFftEngine::GetEngine(r.m)->DoFFT(data, 4, 6, 10, d);
            },
            testing::ExitedWithCode(1), r.expected);
    }
}

} // namespace
