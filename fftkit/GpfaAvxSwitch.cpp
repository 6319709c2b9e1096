// Chooses between the AVX kernels and the plain ones. Built for the base
// instruction set, so it runs on every processor.

#include "fftkit/GpfaAvx.h"

namespace gpfa_avx {

namespace {

bool Supported()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool supported = built && __builtin_cpu_supports("avx");
    return supported;
#else
    return false;
#endif
}

bool enabled = true;

} // namespace

bool Active() { return enabled && Supported(); }

void Enable(bool on) { enabled = on; }

} // namespace gpfa_avx
