#include "shapegen/Targets/Cylinder.h"

REGISTER_FIGURE(Cylinder)

bool Cylinder::IsPointInside(const Vect3<short int>& p)
{
    return InsideEllipse(param[BasementMajorSemiaxis], param[BasementMinorSemiaxis], p, GetHeight(), false);
}
