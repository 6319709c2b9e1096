#ifndef TESTS_NFPROCESS_NEARFIELDFIXTURE_H
#define TESTS_NFPROCESS_NEARFIELDFIXTURE_H

#include <cmath>

#include "nfprocess/NearField.h"

namespace nftest {

// A 3 x 3 x 3 box with cell centres at -0.5, 0 and 0.5 (d = 0.5) on each
// axis, an x-polarized wave along z in a medium of index 1.33, seven occupied
// cells (the centre and its face neighbours) where the field is enhanced.
inline NearField SmallField()
{
    NearField f;
    f.Resize(3, 3, 3);
    f.nat0 = 7;
    f.aeff = 0.3;
    f.dphys = 0.5;
    f.wave = 4.0;
    f.nambient = 1.33;
    f.sumerr2 = 1.5e-5;
    for (double& x : f.x0) x = -1;
    const double kz = 2 * 3.14159265358979323846 * f.nambient / f.wave;
    f.k[2] = kz;
    f.e0[0] = Complex(1, 0);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const size_t c = f.Cell(i, j, k);
                const double z = (f.x0[2] + k) * f.dphys;
                const int fromCentre = std::abs(i - 1) + std::abs(j - 1) + std::abs(k - 1);
                f.occ[c] = fromCentre <= 1 ? 1 : 0;
                const double gain = f.occ[c] ? 1.5 : 1.0;
                f.e[3 * c] = Complex(gain * std::cos(kz * z), gain * std::sin(kz * z));
                f.e[3 * c + 1] = Complex(0.01 * i, -0.01 * j);
                if (f.occ[c]) f.p[3 * c] = Complex(0.2, 0.05 * k);
            }
    return f;
}

} // namespace nftest

#endif
