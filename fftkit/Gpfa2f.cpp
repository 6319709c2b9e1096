// Radix-4 passes around at most one central radix-2 or radix-8 pass (GpfaKernels.h).

#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/GpfaAvx.h"
#include "fftkit/GpfaAvx512.h"
#include "fftkit/GpfaKernels.h"
#include "fftkit/GpfaLines.h"

// Derives nr = 2^mm, the part of n made of twos: mm = 3 gives 8, mm = 0 gives 1.
void gpfa::Factor2(Complex* ab, const Complex* trigs, int inc, int jump, int n, int mm, int lot, FftDirection isign)
{
    int nr = 1;
    for (int i = 0; i < mm; ++i) nr *= 2;
    // The order decides: when both vector sets are active, the AVX-512 kernel is taken.
    if (gpfa_avx512::Active())
        gpfa_avx512::Kernel2(ab, trigs, inc, jump, n, nr, mm, lot, isign);
    else if (gpfa_avx::Active())
        gpfa_avx::Kernel2(ab, trigs, inc, jump, n, nr, mm, lot, isign);
    else
        gpfa::Kernel2(ab, trigs, inc, jump, n, nr, mm, lot, isign);
}

void FftEngineGpfaft::Gpfa2f(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, unsigned mm, int lot,
                             FftDirection isign)
{
    // The cast of n keeps its value for lengths that PrimeDecompose accepts, as these stay below
    // 2^31.
    gpfa::Factor2(ab, trigs, inc, jump, static_cast<int>(n), static_cast<int>(mm), lot, isign);
}
