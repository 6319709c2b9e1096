/*
 * Uses the elliptic test with its last argument true, for the taper.
 */
#include "shapegen/Targets/Cone.h"

REGISTER_FIGURE(Cone)

bool Cone::IsPointInside(const Vect3<double>& p) const
{
    return InsideEllipse(param[BasementMajorSemiaxis], param[BasementMinorSemiaxis], p, GetHeight(), true);
}
