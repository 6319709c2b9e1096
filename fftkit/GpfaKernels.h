#ifndef FFTKIT_GPFAKERNELS_H
#define FFTKIT_GPFAKERNELS_H

// The pass schedules of the three radix kernels of FftEngineGpfaft, for
// the instruction set the including unit is compiled for (see
// PackedComplex.h). nr is the factor power R^mm of n.

#include <cstddef>
#include <type_traits>

#include "General/Complex.h"
#include "fftkit/AbstractFftEngine.h"
#include "fftkit/GpfaPasses.h"

namespace gpfa {
inline namespace GPFA_ISA {

// The central radix-2 pass at level la; where the twiddle factor is exactly
// +-i the table entry is not used.
inline void CentralRadix2(Complex* blk, const Geometry& g, int la, const Complex* trigs, double s, double ss)
{
    const int jstep = g.ninc / (2 * la);
    Twiddles<2> cs;
    const Radix2 plain;
    TypeISets<2>(g, 0, jstep, [&](const int* p) { LineButterflies<2, false>(blk, g, p, &cs, plain); });
    const Radix2Quarter quarter{ss};
    for (int k = g.ink; k <= jstep - g.ink; k += g.ink) {
        const int kk = la * (k / g.ink);
        if (2 * kk == g.nr / 2) {
            TypeISets<2>(g, k, jstep, [&](const int* p) { LineButterflies<2, false>(blk, g, p, &cs, quarter); });
        } else {
            cs.Load(trigs, kk, s);
            TypeISets<2>(g, k, jstep, [&](const int* p) { LineButterflies<2, true>(blk, g, p, &cs, plain); });
        }
    }
}

// The central radix-8 pass at level la: the first stage over every k
// without twiddle factors, then the second as a normal pass. The first
// stage of a point set touches no other set, so both run set by set.
inline void CentralRadix8(Complex* blk, const Geometry& g, int la, const Complex* trigs, double s, int mu)
{
    TypeIPass<8>(blk, g, la, trigs, s, Radix8{Radix8For(mu)});
}

// The central radix-2 pass as the second of a pair (GpfaPasses.h): plain at
// kk 0, the +-i butterfly where the factor is exactly +-i, else twiddled.
struct SecondCentralRadix2 {
    int nr;
    Radix2 plain;
    Radix2Quarter quarter;
    template <class Go> void Visit(int kk, const Complex* trigs, double s, Twiddles<2>& csB, Go&& go) const
    {
        if (kk == 0) {
            go(plain, std::false_type());
        } else if (2 * kk == nr / 2) {
            go(quarter, std::false_type());
        } else {
            csB.Load(trigs, kk, s);
            go(plain, std::true_type());
        }
    }
};

// Radix-4 passes (type I, then type II on 16-point blocks) around at most
// one central radix-2 or radix-8 pass, chosen by mm mod 4. The last type
// I pass and the central radix-2 pass run as one (TypeIPair): 8-point
// groups, held in registers. (Two radix-4 passes as one gain little, and
// their 16 points fall on one cache set where the lines lie a power of two
// apart.)
inline void Kernel2(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot,
                    FftDirection isign)
{
    Geometry g(n, nr, inc, jump);
    const double s = SignOf(isign);
    int m = 0;
    bool m2 = false;
    bool m8 = false;
    switch (mm % 4) {
    case 1:
        m = (mm - 1) / 2;
        m2 = true;
        break;
    case 3:
        m = (mm - 3) / 2;
        m8 = true;
        break;
    default:
        m = mm / 2;
        break;
    }
    const int mh = (m + 1) / 2;
    const Radix4 bf{Radix4Ss(RotationMu(g.inq, 4, isign))};
    const int mu8 = RotationMu(g.inq, 8, isign);
    const SecondCentralRadix2 second2{nr, Radix2(), Radix2Quarter{bf.ss}};
    ForEachBlock(lot, jump, [&](ptrdiff_t istart, int nvex) {
        g.nvex = nvex;
        Complex* blk = ab + istart;
        int la = 1;
        const int single = m2 ? mh - 1 : mh;
        for (int ipass = 0; ipass < single; ++ipass, la *= 4) TypeIPass<4>(blk, g, la, trigs, s, bf);
        if (m2 && mh > 0) {
            TypeIPair<4, 2>(blk, g, la, trigs, s, bf, second2);
            la *= 8;
        } else if (m2) {
            CentralRadix2(blk, g, la, trigs, s, bf.ss);
            la *= 2;
        } else if (m8) {
            CentralRadix8(blk, g, la, trigs, s, mu8);
            la *= 8;
        }
        for (int ipass = mh; ipass < m; ++ipass, la *= 4) TypeIIPass<4>(blk, g, la, trigs, s, bf);
    });
}

// Radix 3 or 5: (mm + 1) / 2 type I passes, then the rest as type II
// passes on R x R blocks.
template <int R, class B>
inline void KernelOdd(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot,
                      FftDirection isign, B (*rotation)(int))
{
    Geometry g(n, nr, inc, jump);
    const double s = SignOf(isign);
    const B bf = rotation(RotationMu(g.inq, R, isign));
    const int mh = (mm + 1) / 2;
    ForEachBlock(lot, jump, [&](ptrdiff_t istart, int nvex) {
        g.nvex = nvex;
        Complex* blk = ab + istart;
        int la = 1;
        for (int ipass = 0; ipass < mh; ++ipass, la *= R) TypeIPass<R>(blk, g, la, trigs, s, bf);
        for (int ipass = mh; ipass < mm; ++ipass, la *= R) TypeIIPass<R>(blk, g, la, trigs, s, bf);
    });
}

inline void Kernel3(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot,
                    FftDirection isign)
{
    KernelOdd<3>(ab, trigs, inc, jump, n, nr, mm, lot, isign, Radix3For);
}

inline void Kernel5(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot,
                    FftDirection isign)
{
    KernelOdd<5>(ab, trigs, inc, jump, n, nr, mm, lot, isign, Radix5For);
}

} // namespace GPFA_ISA
} // namespace gpfa

#endif
