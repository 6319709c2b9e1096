/*
 * Tests points against a superellipsoid, gives its box and tells whether it counts as convex along
 * rows. The parameters are read afresh on each call and no state is kept.
 */
#include "shapegen/Targets/Superellipsoid.h"

#include <cmath>

REGISTER_FIGURE(Superellipsoid)

bool Superellipsoid::IsPointInside(const Vect3<double>& p) const
{
    const double a = param[XSemiaxis], b = param[YSemiaxis], c = param[ZSemiaxis];
    const double e = param[CrossExponent], n = param[ZExponent];
    // Written as a negation so that a NaN parameter also fails.
    if (!(a > 0 && b > 0 && c > 0 && e > 0 && n > 0)) return false;
    const double u = std::fabs(p[0]) / a, v = std::fabs(p[1]) / b, w = std::fabs(p[2]) / c;
    // Beyond a semiaxis no exponent brings the point back.
    if (u > 1 || v > 1 || w > 1) return false;
    const double cross = std::pow(u, 2 / e) + std::pow(v, 2 / e);
    // With a = b = c = 2 and e = n = 1, the point (1, 1, 1) gives cross = 0.5 and the sum 0.75, so
    // it is inside.
    return std::pow(cross, e / n) + std::pow(w, 2 / n) <= 1.0;
}

bool Superellipsoid::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    hi.Set(std::fabs(param[XSemiaxis]), std::fabs(param[YSemiaxis]), std::fabs(param[ZSemiaxis]));
    lo = -hi;
    return true;
}

bool Superellipsoid::ConvexAlongRows() const
{
    if (cutSign != SignDoesntMatter) return false;
    if (WithoutRotation()) return true;
    return siteRule == SitesCentre && param[CrossExponent] <= 2 && param[ZExponent] <= 2;
}
