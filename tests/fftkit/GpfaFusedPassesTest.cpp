// The radix-2 kernel runs some passes together (the last type I pass with
// the central radix-2 pass, the two stages of radix 8 set by set): the
// results must be the bits of the passes run one after the other over the
// whole block, in the order the pass schedule names them.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fftkit/GpfaKernels.h"
#include "tests/fftkit/ExposedGpfaft.h"
#include "tests/fftkit/ReferenceDft.h"

namespace {

// The schedule one pass at a time: mh type I radix-4 passes, the central
// radix-2 pass or both radix-8 stages (the first over every k before the
// second), then the type II radix-4 passes.
void PassByPass(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot,
                FftDirection isign)
{
    using namespace gpfa;
    Geometry g(n, nr, inc, jump);
    const double s = SignOf(isign);
    const bool m2 = mm % 4 == 1, m8 = mm % 4 == 3;
    const int m = m2 ? (mm - 1) / 2 : m8 ? (mm - 3) / 2 : mm / 2;
    const int mh = (m + 1) / 2;
    const Radix4 bf{Radix4Ss(RotationMu(g.inq, 4, isign))};
    const Radix8Stage1 stage1 = Radix8For(RotationMu(g.inq, 8, isign));
    ForEachBlock(lot, jump, [&](ptrdiff_t istart, int nvex) {
        g.nvex = nvex;
        Complex* blk = ab + istart;
        int la = 1;
        for (int ipass = 0; ipass < mh; ++ipass, la *= 4) TypeIPass<4>(blk, g, la, trigs, s, bf);
        if (m2) {
            CentralRadix2(blk, g, la, trigs, s, bf.ss);
            la *= 2;
        }
        if (m8) {
            const int jstep = g.ninc / (8 * la);
            for (int k = 0; k <= jstep - g.ink; k += g.ink)
                TypeISets<8>(g, k, jstep, [&](const int* p) { LineButterflies<8, false>(blk, g, p, nullptr, stage1); });
            TypeIPass<8>(blk, g, la, trigs, s, Radix8Stage2{stage1.c1});
            la *= 8;
        }
        for (int ipass = mh; ipass < m; ++ipass, la *= 4) TypeIIPass<4>(blk, g, la, trigs, s, bf);
    });
}

struct Case {
    int mm;       // the power of 2 in n
    int cofactor; // n / 2^mm
};

TEST(GpfaFusedPassesTest, SameBitsAsPassByPass)
{
    // Every schedule up to 2^11 (mm mod 4 = 1 pairs type I with radix 2,
    // mm mod 4 = 3 has the radix-8 stages), alone and with odd cofactors,
    // whose wraps move the groups' points.
    std::vector<Case> cases;
    for (int mm = 1; mm <= 11; ++mm)
        for (int cofactor : {1, 3, 5, 15})
            if ((1 << mm) * cofactor <= 4096) cases.push_back(Case{mm, cofactor});
    ExposedGpfaft e;
    for (const Case& c : cases) {
        const int nr = 1 << c.mm, n = nr * c.cofactor;
        std::vector<Complex> table(n);
        ASSERT_TRUE(e.Setgpfa(table.data(), n));
        for (int lot : {1, 7, 70})
            for (bool lotFastest : {false, true})
                for (FftDirection dir : {FftForward, FftBackward}) {
                    const int inc = lotFastest ? lot : 1, jump = lotFastest ? 1 : n;
                    const std::vector<Complex> original =
                        reference::RandomData(static_cast<size_t>(n) * lot, n * 31 + lot);
                    std::vector<Complex> fused = original, plain = original;
                    gpfa::Kernel2(fused.data(), table.data(), inc, jump, n, nr, c.mm, lot, dir);
                    PassByPass(plain.data(), table.data(), inc, jump, n, nr, c.mm, lot, dir);
                    ASSERT_EQ(std::memcmp(fused.data(), plain.data(), fused.size() * sizeof(Complex)), 0)
                        << "n " << n << ", lot " << lot << (lotFastest ? ", inc lot" : ", inc 1")
                        << (dir == FftForward ? ", forward" : ", backward");
                }
    }
}

} // namespace
