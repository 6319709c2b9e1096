// Built with AVX-512 enabled where the compiler targets x86 (see
// CMakeLists.txt); elsewhere the kernels here are never active. Nothing
// here may run before the processor is known to have AVX-512: the check
// lives in GpfaAvxSwitch.cpp, built for the base instruction set.

#include "fftkit/GpfaAvx512.h"

#include "fftkit/GpfaKernels.h"
#include "fftkit/GpfaWholeLines.h"

namespace gpfa_avx512 {

#if defined(__AVX512F__)
extern const bool built = true;
#else
extern const bool built = false;
#endif

void Kernel2(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot, FftDirection isign)
{
#if defined(__AVX512F__)
    // Lines that do not overlap, each held whole (GpfaWholeLines.h).
    if (inc == 1 && nr == n && jump >= n && WholeLineLength(n)) {
        gpfa::WholeLines(ab, trigs, jump, n, lot, isign);
        return;
    }
#endif
    gpfa::Kernel2(ab, trigs, inc, jump, n, nr, mm, lot, isign);
}

void Kernel3(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot, FftDirection isign)
{
    gpfa::Kernel3(ab, trigs, inc, jump, n, nr, mm, lot, isign);
}

void Kernel5(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot, FftDirection isign)
{
    gpfa::Kernel5(ab, trigs, inc, jump, n, nr, mm, lot, isign);
}

} // namespace gpfa_avx512
