// Radix-5 type I passes, then type II passes on 25-point blocks (GpfaKernels.h).

#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/GpfaAvx.h"
#include "fftkit/GpfaKernels.h"

void FftEngineGpfaft::Gpfa5f(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, unsigned mm, int lot,
                             FftDirection isign)
{
    const int nr = static_cast<int>(powint(5, mm));
    const int in = static_cast<int>(n), im = static_cast<int>(mm);
    if (gpfa_avx::Active())
        gpfa_avx::Kernel5(ab, trigs, inc, jump, in, nr, im, lot, isign);
    else
        gpfa::Kernel5(ab, trigs, inc, jump, in, nr, im, lot, isign);
}
