#ifndef FFTKIT_GPFAAVX512_H
#define FFTKIT_GPFAAVX512_H

// The radix kernels compiled for AVX-512 (four transforms per register),
// used in place of the AVX ones when the processor has AVX-512. They do the
// same double operations as the plain kernels, without fused multiply-add,
// so the results are the same bits on every machine.

#include "General/Complex.h"
#include "fftkit/AbstractFftEngine.h"

namespace gpfa_avx512 {

// Whether this build holds the AVX-512 kernels (a constant, safe to read on
// any processor).
extern const bool built;

// True when the AVX-512 kernels are built in, the processor and the system
// run them and they have not been switched off.
bool Active();
// Switches the AVX-512 kernels on (the default where available) or off; off,
// the AVX kernels run where they are active.
void Enable(bool on);

// The lengths whose lines Kernel2 holds whole in registers where their
// points lie side by side (GpfaWholeLines.h).
inline bool WholeLineLength(int n) { return n == 16 || n == 32 || n == 64 || n == 128; }

// Whether such lines of n are held whole here (a length above, with the
// AVX-512 kernels active): they gain nothing from a scratch block.
bool HoldsWholeLines(int n);

void Kernel2(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot, FftDirection isign);
void Kernel3(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot, FftDirection isign);
void Kernel5(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot, FftDirection isign);

} // namespace gpfa_avx512

#endif
