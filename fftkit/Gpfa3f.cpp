// Radix-3 type I passes, then type II passes on 9-point blocks (GpfaKernels.h).

#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/GpfaAvx.h"
#include "fftkit/GpfaAvx512.h"
#include "fftkit/GpfaKernels.h"
#include "fftkit/GpfaLines.h"

// Derives nr = 3^mm, the part of n made of threes: n = 18 has mm = 2 and nr = 9.
void gpfa::Factor3(Complex* ab, const Complex* trigs, int inc, int jump, int n, int mm, int lot, FftDirection isign)
{
    int nr = 1;
    for (int i = 0; i < mm; ++i) nr *= 3;
    // All three kernels take the same arguments; AVX-512 is asked first and so wins when AVX is
    // active too.
    if (gpfa_avx512::Active())
        gpfa_avx512::Kernel3(ab, trigs, inc, jump, n, nr, mm, lot, isign);
    else if (gpfa_avx::Active())
        gpfa_avx::Kernel3(ab, trigs, inc, jump, n, nr, mm, lot, isign);
    else
        gpfa::Kernel3(ab, trigs, inc, jump, n, nr, mm, lot, isign);
}

void FftEngineGpfaft::Gpfa3f(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, unsigned mm, int lot,
                             FftDirection isign)
{
    // Forwards to the free function, so both entry points choose the kernel in one place.
    gpfa::Factor3(ab, trigs, inc, jump, static_cast<int>(n), static_cast<int>(mm), lot, isign);
}
