#include "shapegen/Targets/Ellipsoid.h"

REGISTER_FIGURE(Ellipsoid)

bool Ellipsoid::IsPointInside2(const Vect3<short int>& p, double a, double b, double c)
{
    const double x = p[0] / a, y = p[1] / b, z = p[2] / c;
    return x * x + y * y + z * z <= 1.0;
}

bool Ellipsoid::IsPointInside(const Vect3<short int>& p)
{
    const double A = param[XSemiaxis], B = param[YSemiaxis], C = param[ZSemiaxis], T = param[Thickness];
    const bool outer = IsPointInside2(p, A + T, B + T, C + T);
    if (T < 0.0001) return outer;
    return outer && !IsPointInside2(p, A - T, B - T, C - T);
}
