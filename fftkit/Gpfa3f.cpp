// Radix-3 part of the GPFA transform: (mm + 1) / 2 type I passes, then the
// rest as type II passes on 9-point blocks.

#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/GpfaPasses.h"

void FftEngineGpfaft::Gpfa3f(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, unsigned mm, int lot,
                             FftDirection isign)
{
    gpfa::Geometry g(static_cast<int>(n), static_cast<int>(powint(3, mm)), inc, jump);
    const double s = gpfa::SignOf(isign);
    const gpfa::Radix3 bf = gpfa::Radix3For(gpfa::RotationMu(g.inq, 3, isign));
    const int m = static_cast<int>(mm);
    const int mh = (m + 1) / 2;
    gpfa::ForEachBlock(lot, jump, [&](ptrdiff_t istart, int nvex) {
        g.nvex = nvex;
        Complex* blk = ab + istart;
        int la = 1;
        for (int ipass = 0; ipass < mh; ++ipass, la *= 3) gpfa::TypeIPass<3>(blk, g, la, trigs, s, bf);
        for (int ipass = mh; ipass < m; ++ipass, la *= 3) gpfa::TypeIIPass<3>(blk, g, la, trigs, s, bf);
    });
}
