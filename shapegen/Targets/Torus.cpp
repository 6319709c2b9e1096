/*
 * Tests points against an elliptic ring by comparing two squared distances taken for the point's
 * own azimuth and elevation, and gives the box around the ring. Both read the parameters directly.
 */
#include "shapegen/Targets/Torus.h"

#include <algorithm>

#include <cmath>

REGISTER_FIGURE(Torus)

bool Torus::IsPointInside(const Vect3<double>& p) const
{
    const double x = p[0], y = p[1], z = p[2];
    const double phi = std::atan2(y, x);
    const double cx = param[MainMajorSemiaxis] * std::cos(phi), cy = param[MainMinorSemiaxis] * std::sin(phi);
    const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy) + z * z;
    const double theta = std::atan2(z, std::sqrt(x * x + y * y));
    const double c = param[SecondaryMajorSemiaxis] * std::cos(theta),
                 d = param[SecondaryMinorSemiaxis] * std::sin(theta);
    // With both main semiaxes 10 and both secondary ones 3, (12, 0, 0) gives 9 > 4 and is inside;
    // (13, 0, 0) gives 9 > 9 and is not.
    return c * c + d * d > r2;
}

bool Torus::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    // Within the tube's larger semi-axis of the centre line.
    const double S = std::max(std::fabs(param[SecondaryMajorSemiaxis]), std::fabs(param[SecondaryMinorSemiaxis]));
    hi.Set(std::fabs(param[MainMajorSemiaxis]) + S, std::fabs(param[MainMinorSemiaxis]) + S, S);
    // std::max returns its first argument when the second is NaN, so S alone could hide one.
    if (std::isnan(param[SecondaryMajorSemiaxis]) || std::isnan(param[SecondaryMinorSemiaxis])) hi[2] = std::nan("");
    lo = -hi;
    return true;
}
