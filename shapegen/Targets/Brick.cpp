/*
 * Tests points against a brick, solid or hollow, by comparing coordinates with half edges.
 * GetHalves reads the parameters afresh for each query, and Outer and the cavity test shift those
 * halves by d in opposite directions.
 */
#include "shapegen/Targets/Brick.h"

#include <algorithm>

#include <cmath>

REGISTER_FIGURE(Brick)

bool Brick::IsPointInside2(const Vect3<double>& p, double a, double b, double c, Axis skip)
{
    const double lim[3] = {a, b, c};
    // Written as a negated <= so that a NaN coordinate is rejected.
    for (int i = 0; i < 3; ++i)
        if (i != skip && !(std::fabs(static_cast<double>(p[i])) <= lim[i])) return false;
    return true;
}

Brick::Halves Brick::GetHalves() const
{
    return Halves{param[Thickness] / 2, param[XLength] / 2, param[YLength] / 2, param[ZLength] / 2};
}

bool Brick::Outer(const Vect3<double>& p, const Halves& h)
{
    return IsPointInside2(p, h.e + h.d, h.f + h.d, h.g + h.d, AxisEnd);
}

bool Brick::IsPointInside(const Vect3<double>& p) const
{
    const Halves h = GetHalves();
    const bool outer = Outer(p, h);
    if (h.d < 0.001) return outer;
    // For X = 10 and T = 2 the x limits are 6 outside and 4 inside: |x| = 5 is wall, while |x| = 4
    // still belongs to the cavity.
    return outer && !IsPointInside2(p, h.e - h.d, h.f - h.d, h.g - h.d, AxisEnd);
}

bool Brick::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    // Box and OpenBox keep a part of the outer brick.
    const Halves h = GetHalves();
    hi.Set(std::fabs(h.e + h.d), std::fabs(h.f + h.d), std::fabs(h.g + h.d));
    lo = -hi;
    return true;
}

bool Brick::ConvexAlongRows() const { return GetHalves().d < 0.001 && cutSign == SignDoesntMatter; }
