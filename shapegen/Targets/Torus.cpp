#include "shapegen/Targets/Torus.h"

#include <cmath>

REGISTER_FIGURE(Torus)

bool Torus::IsPointInside(const Vect3<short int>& p)
{
    const double x = p[0], y = p[1], z = p[2];
    const double phi = std::atan2(y, x);
    const double cx = param[MainMajorSemiaxis] * std::cos(phi), cy = param[MainMinorSemiaxis] * std::sin(phi);
    const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy) + z * z;
    const double theta = std::atan2(z, std::sqrt(x * x + y * y));
    const double c = param[SecondaryMajorSemiaxis] * std::cos(theta),
                 d = param[SecondaryMinorSemiaxis] * std::sin(theta);
    return c * c + d * d > r2;
}
