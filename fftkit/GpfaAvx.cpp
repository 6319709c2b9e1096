// Built with AVX enabled where the compiler targets x86 (see
// CMakeLists.txt); elsewhere the kernels here are never active. Nothing
// here may run before the processor is known to have AVX: the check lives
// in GpfaAvxSwitch.cpp, built for the base instruction set.

#include "fftkit/GpfaAvx.h"

#include "fftkit/GpfaKernels.h"
#include "fftkit/GpfaWholeLines.h"

#include <cstddef>

namespace gpfa_avx {

#if defined(__AVX__)
extern const bool built = true;
#else
extern const bool built = false;
#endif

void Kernel2(Complex* ab, const Complex* trigs, int inc, int jump, int n, int nr, int mm, int lot, FftDirection isign)
{
#if defined(__AVX__)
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

#if defined(__AVX__)
namespace {

// Rows m and m + 1 of lines l .. l + 3 from two values of each line.
inline void TileToBlock(const Complex* line, ptrdiff_t jump, Complex* row, ptrdiff_t stride)
{
    const __m256d a0 = _mm256_loadu_pd(&line[0].re), a1 = _mm256_loadu_pd(&line[jump].re);
    const __m256d a2 = _mm256_loadu_pd(&line[2 * jump].re), a3 = _mm256_loadu_pd(&line[3 * jump].re);
    _mm256_storeu_pd(&row[0].re, _mm256_permute2f128_pd(a0, a1, 0x20));
    _mm256_storeu_pd(&row[2].re, _mm256_permute2f128_pd(a2, a3, 0x20));
    _mm256_storeu_pd(&row[stride].re, _mm256_permute2f128_pd(a0, a1, 0x31));
    _mm256_storeu_pd(&row[stride + 2].re, _mm256_permute2f128_pd(a2, a3, 0x31));
}

inline void TileFromBlock(Complex* line, ptrdiff_t jump, const Complex* row, ptrdiff_t stride)
{
    const __m256d r0 = _mm256_loadu_pd(&row[0].re), r0b = _mm256_loadu_pd(&row[2].re);
    const __m256d r1 = _mm256_loadu_pd(&row[stride].re), r1b = _mm256_loadu_pd(&row[stride + 2].re);
    _mm256_storeu_pd(&line[0].re, _mm256_permute2f128_pd(r0, r1, 0x20));
    _mm256_storeu_pd(&line[jump].re, _mm256_permute2f128_pd(r0, r1, 0x31));
    _mm256_storeu_pd(&line[2 * jump].re, _mm256_permute2f128_pd(r0b, r1b, 0x20));
    _mm256_storeu_pd(&line[3 * jump].re, _mm256_permute2f128_pd(r0b, r1b, 0x31));
}

} // namespace
#endif

int MoveContiguous(bool toBlock, Complex* ab, int jump, int n, int lines, Complex* block, int stride)
{
#if defined(__AVX__)
    if (n % 2 != 0) return 0;
    const ptrdiff_t jp = jump, st = stride;
    int l = 0;
    for (; l + 4 <= lines; l += 4)
        for (ptrdiff_t m = 0; m < n; m += 2) {
            Complex* line = ab + l * jp + m;
            Complex* row = block + m * st + l;
            if (toBlock)
                TileToBlock(line, jp, row, st);
            else
                TileFromBlock(line, jp, row, st);
        }
    return l;
#else
    (void)toBlock, (void)ab, (void)jump, (void)n, (void)lines, (void)block, (void)stride;
    return 0;
#endif
}

} // namespace gpfa_avx
