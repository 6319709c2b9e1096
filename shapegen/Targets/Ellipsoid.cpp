#include "shapegen/Targets/Ellipsoid.h"

#include <algorithm>
#include <cmath>

REGISTER_FIGURE(Ellipsoid)

bool Ellipsoid::IsPointInside2(const Vect3<double>& p, double a, double b, double c)
{
    const double x = p[0] / a, y = p[1] / b, z = p[2] / c;
    return x * x + y * y + z * z <= 1.0;
}

bool Ellipsoid::IsPointInside(const Vect3<double>& p) const
{
    return InShell(p, param[XSemiaxis], param[YSemiaxis], param[ZSemiaxis], param[Thickness]);
}

bool Ellipsoid::InShell(const Vect3<double>& p, double A, double B, double C, double T)
{
    const bool outer = IsPointInside2(p, A + T, B + T, C + T);
    if (T < 0.0001) return outer;
    return outer && !IsPointInside2(p, A - T, B - T, C - T);
}

bool Ellipsoid::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    ShellExtent(param[XSemiaxis], param[YSemiaxis], param[ZSemiaxis], param[Thickness], lo, hi);
    return true;
}

void Ellipsoid::ShellExtent(double A, double B, double C, double T, Vect3<double>& lo, Vect3<double>& hi)
{
    hi.Set(std::fabs(A + T), std::fabs(B + T), std::fabs(C + T));
    lo = -hi;
}

bool Ellipsoid::RowSpan(int x, int y, int& z0, int& z1) const
{
    return ShellRowSpan(param[XSemiaxis], param[YSemiaxis], param[ZSemiaxis], param[Thickness], x, y, z0, z1);
}

bool Ellipsoid::ShellRowSpan(double A, double B, double C, double T, int x, int y, int& z0, int& z1) const
{
    const double a[3] = {std::fabs(A + T), std::fabs(B + T), std::fabs(C + T)};
    if (!(a[0] > 0 && a[1] > 0 && a[2] > 0)) return FigureOriented::RowSpan(x, y, z0, z1);
    // With |t/a| <= 1 for the truncated point t, the point q itself has
    // |q/a| <= 1 + |1/a| (triangle inequality, |q_i| < |t_i| + 1); a centre
    // is asked as it is (a little room for the rounding where a row grazes
    // the surface).
    const double k = siteRule == SitesCentre
                         ? 1.0 + 1e-9
                         : 1.0 + std::sqrt(1 / (a[0] * a[0]) + 1 / (a[1] * a[1]) + 1 / (a[2] * a[2]));
    Vect3<double> origin, step;
    RowLine(x, y, z0, origin, step);
    double qa = 0, qb = 0, qc = -1;
    for (size_t i = 0; i < 3; ++i) {
        const double b = k * a[i], o = origin[i] / b, s = step[i] / b;
        qa += s * s;
        qb += 2 * o * s;
        qc += o * o;
    }
    if (!std::isfinite(qa) || !std::isfinite(qb) || !std::isfinite(qc) || qa <= 0)
        return FigureOriented::RowSpan(x, y, z0, z1);
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return false;
    const double r = std::sqrt(disc);
    return NarrowRow((-qb - r) / (2 * qa), (-qb + r) / (2 * qa), z0, z1);
}

bool Ellipsoid::ConvexAlongRows() const
{
    // A cap (derived) keeps a range of its own z in addition: still one run.
    return SolidConvexAlongRows(param[Thickness]);
}

bool Ellipsoid::SolidConvexAlongRows(double T) const
{
    return T < 0.0001 && cutSign == SignDoesntMatter && WithoutRotation();
}
