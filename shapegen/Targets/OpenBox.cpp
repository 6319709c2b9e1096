/*
 * Subtracts an inner brick from the outer one; h.d under 0.001 leaves it solid.
 */
#include "shapegen/Targets/OpenBox.h"

REGISTER_FIGURE(OpenBox)

bool OpenBox::IsPointInside(const Vect3<double>& p) const
{
    const Halves h = GetHalves();
    if (!Outer(p, h)) return false;
    if (h.d < 0.001) return true;
    return !IsPointInside2(p, h.e - h.d, h.f - h.d, h.g - h.d, AxisZ);
}
