/*
 * Tests points against a solid or hollow paraboloid and gives the box that bounds it.
 */
#include "shapegen/Targets/Paraboloid.h"

#include <algorithm>

#include <cmath>

#include "shapegen/Figures/Figure.h"

REGISTER_FIGURE(Paraboloid)

bool Paraboloid::IsPointInside(const Vect3<double>& p) const
{
    const double H = GetHeight(), z = p[2];
    if (z >= H || z < 0) return false;
    // With a numeric H, the check above leaves 0 <= z < H, so s runs from 0 to below 1: z = H/4
    // gives 0.5.
    const double s = std::sqrt(std::fabs(z / H));
    const double g = param[Thickness] / 2;
    const double a = param[BasementMajorSemiaxis], b = param[BasementMinorSemiaxis];
    const bool outer = pnellipse(p[0], p[1], a + g, b + g, s);
    if (g < 0.001 || z < g) return outer;
    return outer && !pnellipse(p[0], p[1], a * s, b * s, s);
}

bool Paraboloid::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    // Its cross-sections grow to the outer basement at the height.
    const double g = param[Thickness] / 2, H = GetHeight();
    // A negative height holds no point, so the top becomes 0; NaN is kept, as std::max(0.0, NaN)
    // would return 0.
    hi.Set(std::fabs(param[BasementMajorSemiaxis] + g), std::fabs(param[BasementMinorSemiaxis] + g),
           std::isnan(H) ? H : std::max(0.0, H));
    lo.Set(-hi[0], -hi[1], 0);
    return true;
}
