/*
 * Accepts the outer brick minus a cavity whose upper z limit is dropped, leaving the top open.
 */
#include "shapegen/Targets/Box.h"

REGISTER_FIGURE(Box)

bool Box::IsPointInside(const Vect3<double>& p) const
{
    const Halves h = GetHalves();
    if (!Outer(p, h)) return false;
    if (h.d < 0.001) return true;
    // With Z = 10 and T = 2 the floor is z <= -4.
    if (p[2] <= h.d - h.g) return true;
    return !IsPointInside2(p, h.e - h.d, h.f - h.d, h.g - h.d, AxisZ);
}
