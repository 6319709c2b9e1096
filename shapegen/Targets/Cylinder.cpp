#include "shapegen/Targets/Cylinder.h"

#include <algorithm>
#include <cmath>

REGISTER_FIGURE(Cylinder)

bool Cylinder::IsPointInside(const Vect3<double>& p) const
{
    return InsideEllipse(param[BasementMajorSemiaxis], param[BasementMinorSemiaxis], p, GetHeight(), false);
}

bool Cylinder::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    // A cone's cross-sections shrink from the base's.
    hi.Set(std::fabs(param[BasementMajorSemiaxis]), std::fabs(param[BasementMinorSemiaxis]),
           std::max(0.0, GetHeight()));
    lo.Set(-hi[0], -hi[1], 0);
    if (std::isnan(GetHeight())) hi[2] = GetHeight();
    return true;
}
