// Chooses between the AVX-512 kernels, the AVX kernels and the plain ones.
// Built for the base instruction set, so it runs on every processor.

#include "fftkit/GpfaAvx.h"
#include "fftkit/GpfaAvx512.h"

namespace {

// The processor's support, asked once. The compiler's check also asks the
// system whether it saves the wide registers.
bool Supported(bool built, bool wide)
{
#if defined(__x86_64__) || defined(__i386__)
    if (!built) return false;
    return wide ? __builtin_cpu_supports("avx512f") : __builtin_cpu_supports("avx");
#else
    (void)built, (void)wide;
    return false;
#endif
}

bool avxEnabled = true;
bool avx512Enabled = true;

} // namespace

namespace gpfa_avx {

bool Active()
{
    static const bool supported = Supported(built, false);
    return avxEnabled && supported;
}

void Enable(bool on) { avxEnabled = on; }

} // namespace gpfa_avx

namespace gpfa_avx512 {

bool Active()
{
    static const bool supported = Supported(built, true);
    return avx512Enabled && supported;
}

void Enable(bool on) { avx512Enabled = on; }

bool HoldsWholeLines(int n) { return Active() && WholeLineLength(n); }

} // namespace gpfa_avx512
