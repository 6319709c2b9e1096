#include "shapegen/Targets/Lens.h"

#include <cmath>

REGISTER_FIGURE(Lens)

bool Lens::IsPointInside(const Vect3<int>& p) const
{
    const double R = param[Radius], R1 = param[FirstCurvatureRadius], R2 = param[LastCurvatureRadius];
    const double T = param[Thickness];
    const double x = p[0], y = p[1], z = p[2];
    const double rho2 = x * x + y * y;
    if (rho2 > R * R) return false;

    // A radius below Radius makes c1 or c2 NaN: every comparison with it is
    // false, so that face sets no condition.
    double delta = 0.0;
    if (R1 == 0.0) {
        if (z < 0.0) return false;
    } else {
        double c1 = std::sqrt(R1 * R1 - R * R);
        delta = R1 - c1;
        if (R1 < 0.0) {
            c1 = -c1;
            delta = -delta;
        }
        const double q1 = rho2 + (z - c1) * (z - c1);
        if (R1 > 0.0 ? q1 > R1 * R1 : q1 < R1 * R1) return false;
    }

    if (R2 == 0.0) return z <= T;
    double c2 = std::sqrt(R2 * R2 - R * R);
    if (R2 < 0.0) c2 = -c2;
    const double h2 = T + delta + c2;
    const double q2 = rho2 + (z - h2) * (z - h2);
    return R2 > 0.0 ? !(q2 < R2 * R2) : !(q2 > R2 * R2);
}
