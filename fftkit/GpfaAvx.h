#ifndef FFTKIT_GPFAAVX_H
#define FFTKIT_GPFAAVX_H

// The radix kernels compiled for AVX (two transforms per register), used
// when the processor has AVX. They do the same double operations as the
// plain kernels, without fused multiply-add, so the results are the same
// bits on every machine.

#include "General/Complex.h"
#include "fftkit/AbstractFftEngine.h"

namespace gpfa_avx {

// Whether this build holds the AVX kernels (a constant, safe to read on any
// processor).
extern const bool built;

// True when the AVX kernels are built in, the processor runs them and they
// have not been switched off.
bool Active();
// Switches the AVX kernels on (the default where available) or off.
void Enable(bool on);

// The lengths whose lines Kernel2 holds whole in registers where their
// points lie side by side (GpfaWholeLines.h).
inline bool WholeLineLength(int n) { return n == 16 || n == 32; }

// Whether such lines of n are held whole by the kernels that run (AVX-512
// or AVX, each with its lengths): they gain nothing from a scratch block.
bool HoldsWholeLines(int n);

void Kernel2(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot, FftDirection isign);
void Kernel3(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot, FftDirection isign);
void Kernel5(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot, FftDirection isign);

// Contiguous lines (element m of line l at ab[l * jump + m]) moved into a
// block (to block[m * stride + l]), or with toBlock false back, four lines
// at a time in 2 x 2 tiles of values; the count of lines moved (a multiple
// of 4, the rest is the caller's). Copies only: no value changes.
int MoveContiguous(bool toBlock, Complex* ab, int jump, int n, int lines, Complex* block, int stride);

} // namespace gpfa_avx

#endif
