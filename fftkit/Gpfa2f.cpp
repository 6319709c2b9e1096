// Radix-2 part of the GPFA transform: radix-4 passes (type I, then type II
// on 16-point blocks) around at most one central radix-2 or radix-8 pass,
// chosen by mm mod 4.

#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/GpfaPasses.h"

namespace {

// The central radix-2 pass at level la; where the twiddle factor is exactly
// +-i the table entry is not used.
void CentralRadix2(Complex* blk, const gpfa::Geometry& g, int la, const Complex* trigs, double s, double ss)
{
    const int jstep = g.ninc / (2 * la);
    gpfa::Twiddles<2> cs;
    const gpfa::Radix2 plain;
    gpfa::TypeISets<2>(g, 0, jstep, [&](const int* p) { gpfa::LineButterflies<2, false>(blk, g, p, &cs, plain); });
    const gpfa::Radix2Quarter quarter{ss};
    for (int k = g.ink; k <= jstep - g.ink; k += g.ink) {
        const int kk = la * (k / g.ink);
        if (2 * kk == g.nr / 2) {
            gpfa::TypeISets<2>(g, k, jstep,
                               [&](const int* p) { gpfa::LineButterflies<2, false>(blk, g, p, &cs, quarter); });
        } else {
            cs.Load(trigs, kk, s);
            gpfa::TypeISets<2>(g, k, jstep,
                               [&](const int* p) { gpfa::LineButterflies<2, true>(blk, g, p, &cs, plain); });
        }
    }
}

// The central radix-8 pass at level la: the first stage over every k
// without twiddle factors, then the second as a normal pass.
void CentralRadix8(Complex* blk, const gpfa::Geometry& g, int la, const Complex* trigs, double s, int mu)
{
    const gpfa::Radix8Stage1 stage1 = gpfa::Radix8For(mu);
    const int jstep = g.ninc / (8 * la);
    for (int k = 0; k <= jstep - g.ink; k += g.ink) {
        gpfa::TypeISets<8>(g, k, jstep,
                           [&](const int* p) { gpfa::LineButterflies<8, false>(blk, g, p, nullptr, stage1); });
    }
    gpfa::TypeIPass<8>(blk, g, la, trigs, s, gpfa::Radix8Stage2{stage1.c1});
}

} // namespace

void FftEngineGpfaft::Gpfa2f(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, unsigned mm, int lot,
                             FftDirection isign)
{
    gpfa::Geometry g(static_cast<int>(n), static_cast<int>(powint(2, mm)), inc, jump);
    const double s = gpfa::SignOf(isign);
    int m = 0;
    bool m2 = false;
    bool m8 = false;
    switch (mm % 4) {
    case 1:
        m = static_cast<int>(mm - 1) / 2;
        m2 = true;
        break;
    case 3:
        m = static_cast<int>(mm - 3) / 2;
        m8 = true;
        break;
    default:
        m = static_cast<int>(mm) / 2;
        break;
    }
    const int mh = (m + 1) / 2;
    const gpfa::Radix4 bf{gpfa::Radix4Ss(gpfa::RotationMu(g.inq, 4, isign))};
    const int mu8 = gpfa::RotationMu(g.inq, 8, isign);
    gpfa::ForEachBlock(lot, jump, [&](ptrdiff_t istart, int nvex) {
        g.nvex = nvex;
        Complex* blk = ab + istart;
        int la = 1;
        for (int ipass = 0; ipass < mh; ++ipass, la *= 4) gpfa::TypeIPass<4>(blk, g, la, trigs, s, bf);
        if (m2) {
            CentralRadix2(blk, g, la, trigs, s, bf.ss);
            la *= 2;
        } else if (m8) {
            CentralRadix8(blk, g, la, trigs, s, mu8);
            la *= 8;
        }
        for (int ipass = mh; ipass < m; ++ipass, la *= 4) gpfa::TypeIIPass<4>(blk, g, la, trigs, s, bf);
    });
}
