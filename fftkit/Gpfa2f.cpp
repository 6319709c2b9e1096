// Radix-4 passes around at most one central radix-2 or radix-8 pass (GpfaKernels.h).

#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/GpfaAvx.h"
#include "fftkit/GpfaKernels.h"

void FftEngineGpfaft::Gpfa2f(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, unsigned mm, int lot,
                             FftDirection isign)
{
    const int nr = static_cast<int>(powint(2, mm));
    const int in = static_cast<int>(n), im = static_cast<int>(mm);
    if (gpfa_avx::Active())
        gpfa_avx::Kernel2(ab, trigs, inc, jump, in, nr, im, lot, isign);
    else
        gpfa::Kernel2(ab, trigs, inc, jump, in, nr, im, lot, isign);
}
