/*
 * Keeps the ellipsoid's points near its top: C = 10, H = 4 leaves 6 <= z <= 10.
 */
#include "shapegen/Targets/Cap.h"

REGISTER_FIGURE(Cap)

bool Cap::IsPointInside(const Vect3<double>& p) const
{
    const double C = param[ZSemiaxis];
    return Ellipsoid::IsPointInside(p) && C - param[CutHeight] <= p[2] && p[2] <= C;
}
