// Checks the transform check's dumps against an independent transform: the
// input dump is transformed by direct sums along each axis in long double
// (exponent sign +, unscaled, as the check does) and compared with the
// output dump.
//
// Usage: fftcompare [input dump [output dump [tolerance]]]
// Defaults: ../Misc/in.txt, ../Misc/ou.txt and 1e-12 for the largest
// deviation relative to the largest output magnitude. Exit status 0 when
// the dumps agree, 1 when they do not, 2 when a dump cannot be read.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "General/TextInput.h"
#include "Misc/FftDump.h"

namespace {

// Direct sums along one axis of extent n whose elements are stride apart.
void TransformAxis(FftDump& d, int axis)
{
    const int n = d.n[axis];
    const size_t stride = axis == 0 ? 1 : axis == 1 ? d.n[0] : static_cast<size_t>(d.n[0]) * d.n[1];
    const long double twopi = 2.0L * 3.14159265358979323846264338327950288L;
    std::vector<long double> wr(n), wi(n), xr(n), xi(n);
    for (int m = 0; m < n; ++m) {
        wr[m] = std::cos(twopi * m / n);
        wi[m] = std::sin(twopi * m / n);
    }
    const size_t total = d.re.size();
    for (size_t start = 0; start < total; ++start) {
        // start is the first element of a line when its index along the axis is 0.
        if ((start / stride) % n != 0) continue;
        for (int j = 0; j < n; ++j) {
            xr[j] = d.re[start + j * stride];
            xi[j] = d.im[start + j * stride];
        }
        for (int k = 0; k < n; ++k) {
            long double sr = 0, si = 0;
            int m = 0;
            for (int j = 0; j < n; ++j) {
                sr += xr[j] * wr[m] - xi[j] * wi[m];
                si += xr[j] * wi[m] + xi[j] * wr[m];
                m += k;
                if (m >= n) m -= n;
            }
            d.re[start + k * stride] = sr;
            d.im[start + k * stride] = si;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 4) {
        std::fprintf(stderr, "Usage: %s [input dump [output dump [tolerance]]]\n", argv[0]);
        return 2;
    }
    const char* inPath = argc > 1 ? argv[1] : "../Misc/in.txt";
    const char* ouPath = argc > 2 ? argv[2] : "../Misc/ou.txt";
    double tolerance = 1e-12;
    if (argc > 3) {
        const char* end = ReadNumber(argv[3], tolerance);
        if (end == nullptr || *end != '\0' || !(tolerance >= 0)) {
            std::fprintf(stderr, "fftcompare: the tolerance %s is not a number of at least 0.\n", argv[3]);
            return 2;
        }
    }
    FftDump in, ou;
    if (!ReadFftDump(inPath, in) || !ReadFftDump(ouPath, ou)) return 2;
    if (in.n[0] != ou.n[0] || in.n[1] != ou.n[1] || in.n[2] != ou.n[2]) {
        std::fprintf(stderr, "fftcompare: the dumps have different extents.\n");
        return 2;
    }
    // fmax would drop a NaN: values that are not finite are counted apart
    // and make the check Bad whatever the deviation of the others.
    size_t notFinite = 0;
    for (const FftDump* d : {&in, &ou})
        for (size_t i = 0; i < d->re.size(); ++i)
            if (!std::isfinite(d->re[i]) || !std::isfinite(d->im[i])) ++notFinite;
    for (int axis = 0; axis < 3; ++axis) TransformAxis(in, axis);
    long double worst = 0, scale = 0;
    for (size_t i = 0; i < in.re.size(); ++i) {
        const long double m = std::hypot(in.re[i], in.im[i]);
        const long double e = std::hypot(ou.re[i] - in.re[i], ou.im[i] - in.im[i]);
        if (!std::isfinite(m) || !std::isfinite(e)) {
            if (notFinite == 0) ++notFinite;
            continue;
        }
        scale = std::fmax(scale, m);
        worst = std::fmax(worst, e);
    }
    if (notFinite > 0) {
        std::printf("%d x %d x %d: %zu values are not finite: Bad\n", in.n[0], in.n[1], in.n[2], notFinite);
        return 1;
    }
    const double relative = static_cast<double>(scale > 0 ? worst / scale : worst);
    const bool ok = relative <= tolerance;
    std::printf("%d x %d x %d: largest deviation %.3e, largest magnitude %.3e, relative %.3e: %s\n", in.n[0], in.n[1],
                in.n[2], static_cast<double>(worst), static_cast<double>(scale), relative, ok ? "Ok" : "Bad");
    return ok ? 0 : 1;
}
