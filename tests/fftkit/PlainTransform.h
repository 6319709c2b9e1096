#ifndef TESTS_FFTKIT_PLAINTRANSFORM_H
#define TESTS_FFTKIT_PLAINTRANSFORM_H

// The transforms as the engine computes them without scratch blocks and on
// one thread: each axis as one run of the factor kernels over the lines
// where they lie (x in one call, y in one call per z plane, z in one call).
// The blocked and threaded transforms must give exactly these bits.

#include <cstddef>
#include <cstring>
#include <vector>

#include "General/Complex.h"
#include "fftkit/GpfaLines.h"
#include "tests/fftkit/ExposedGpfaft.h"

namespace plain {

// The factoring of n with the table it needs; false when n is not admissible.
inline bool Factor(ExposedGpfaft& e, std::vector<Complex>& table, unsigned n, gpfa::Factoring& f)
{
    table.assign(n, Complex());
    f = gpfa::Factoring{table.data(), static_cast<int>(n), {0, 0, 0}};
    return e.PrimeDecompose(n, f.nj) && e.Setgpfa(table.data(), n);
}

// The 3-D transform; an inadmissible axis is left as it is.
inline void DoFFT(Complex* data, unsigned mx, unsigned my, unsigned mz, FftDirection dir)
{
    ExposedGpfaft e;
    std::vector<Complex> tx, ty, tz;
    gpfa::Factoring fx, fy, fz;
    const int imx = static_cast<int>(mx), imy = static_cast<int>(my), imz = static_cast<int>(mz);
    if (Factor(e, tx, mx, fx)) fx.Transform(data, 1, imx, imy * imz, dir);
    if (Factor(e, ty, my, fy))
        for (int k = 0; k < imz; ++k) fy.Transform(data + static_cast<size_t>(k) * mx * my, imx, 1, imx, dir);
    if (Factor(e, tz, mz, fz)) fz.Transform(data, imx * imy, 1, imx * imy, dir);
}

inline bool SameBits(const std::vector<Complex>& a, const std::vector<Complex>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Complex)) == 0;
}

} // namespace plain

#endif
