// Built with AVX enabled where the compiler targets x86 (see
// CMakeLists.txt); elsewhere the kernels here are never active.

#include "fftkit/GpfaAvx.h"

#include "fftkit/GpfaKernels.h"

namespace gpfa_avx {

namespace {

bool Supported()
{
#if defined(__AVX__)
    static const bool supported = __builtin_cpu_supports("avx");
    return supported;
#else
    return false;
#endif
}

bool enabled = true;

} // namespace

bool Active() { return enabled && Supported(); }

void Enable(bool on) { enabled = on; }

void Kernel2(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot, FftDirection isign)
{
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

} // namespace gpfa_avx
