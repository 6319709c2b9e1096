#ifndef TESTS_FFTKIT_REFERENCEDFT_H
#define TESTS_FFTKIT_REFERENCEDFT_H

// Direct discrete Fourier transforms in long double, the reference the
// engine's results are measured against.

#include <cmath>
#include <cstdint>
#include <vector>

#include "General/Complex.h"

namespace reference {

// Deterministic values in [-1, 1) for both parts.
inline std::vector<Complex> RandomData(size_t count, uint64_t seed)
{
    std::vector<Complex> v(count);
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&x]() {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return static_cast<double>(x >> 11) / 9007199254740992.0 * 2.0 - 1.0;
    };
    for (Complex& c : v) {
        const double re = next();
        c.set(re, next());
    }
    return v;
}

// X(k) = sum_j x(j) exp(sign 2 pi i jk / n) of the n values at x[0],
// x[stride], ..., written to out[0], out[stride], ...
inline void Dft1(const Complex* x, Complex* out, int n, long stride, int sign)
{
    // The n roots once, in long double; the sum picks them by jk mod n.
    const long double twopi = 2.0L * 3.14159265358979323846264338327950288L;
    std::vector<long double> wr(n), wi(n);
    for (int m = 0; m < n; ++m) {
        const long double a = sign * twopi * m / n;
        wr[m] = std::cos(a);
        wi[m] = std::sin(a);
    }
    for (int k = 0; k < n; ++k) {
        long double sr = 0, si = 0;
        int m = 0; // j * k mod n
        for (int j = 0; j < n; ++j) {
            const long double xr = x[j * stride].re, xi = x[j * stride].im;
            sr += xr * wr[m] - xi * wi[m];
            si += xr * wi[m] + xi * wr[m];
            m += k;
            if (m >= n) m -= n;
        }
        out[k * stride].set(static_cast<double>(sr), static_cast<double>(si));
    }
}

// The 3-D transform, x fastest, as three sets of direct 1-D transforms.
inline std::vector<Complex> Dft3(const std::vector<Complex>& in, int mx, int my, int mz, int sign)
{
    std::vector<Complex> a = in, b(in.size());
    const long plane = static_cast<long>(mx) * my;
    for (long line = 0; line < static_cast<long>(my) * mz; ++line) Dft1(&a[line * mx], &b[line * mx], mx, 1, sign);
    for (int iz = 0; iz < mz; ++iz)
        for (int ix = 0; ix < mx; ++ix) Dft1(&b[iz * plane + ix], &a[iz * plane + ix], my, mx, sign);
    for (long p = 0; p < plane; ++p) Dft1(&a[p], &b[p], mz, plane, sign);
    return b;
}

// Largest deviation relative to the largest magnitude of the expected values.
inline double RelativeError(const Complex* got, const Complex* expected, size_t count)
{
    double worst = 0, scale = 0;
    for (size_t i = 0; i < count; ++i) {
        scale = std::fmax(scale, expected[i].mod());
        worst = std::fmax(worst, (got[i] - expected[i]).mod());
    }
    return scale > 0 ? worst / scale : worst;
}

} // namespace reference

#endif
