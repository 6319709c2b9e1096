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
    // std::max(0.0, NaN) yields 0.0, so a NaN height has to be put back afterwards to stay
    // visible.
    if (std::isnan(GetHeight())) hi[2] = GetHeight();
    return true;
}

bool Cylinder::ConvexAlongRows() const
{
    return cutSign == SignDoesntMatter && WithoutRotation() && GetTgAlpha() == 0.0;
}

bool Cylinder::RowSpan(int x, int y, int& z0, int& z1) const
{
    const double a[2] = {std::fabs(param[BasementMajorSemiaxis]), std::fabs(param[BasementMinorSemiaxis])};
    const double H = GetHeight();
    if (!(a[0] > 0 && a[1] > 0) || !std::isfinite(H) || GetTgAlpha() != 0.0) return Prism::RowSpan(x, y, z0, z1);
    // The section of a cone is no larger than the base: the base's ellipse.
    const double room = siteRule == SitesCentre ? 1e-9 * (1.0 + std::fabs(H)) : 1.0 + 1e-9 * std::fabs(H);
    Vect3<double> origin, step;
    double qa, qb, qc;
    if (!QuadricRow(x, y, z0, a, origin, step, qa, qb, qc)) return Prism::RowSpan(x, y, z0, z1);
    double t0 = -HUGE_VAL, t1 = HUGE_VAL;
    if (qa > 0) {
        const double disc = qb * qb - 4 * qa * qc;
        if (disc < 0) return false;
        const double r = std::sqrt(disc);
        t0 = (-qb - r) / (2 * qa);
        t1 = (-qb + r) / (2 * qa);
    } else if (qc > 1e-9) {
        return false; // a row along the axis, off the ellipse
    }
    // The height, 0 <= z < H, with its room.
    const double lo = std::min(0.0, H) - room, hi = std::max(0.0, H) + room;
    if (step[2] == 0.0) {
        if (origin[2] < lo || origin[2] > hi) return false;
    } else {
        double u0 = (lo - origin[2]) / step[2], u1 = (hi - origin[2]) / step[2];
        if (u0 > u1) std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
    }
    // A cut only removes points: the span of the whole figure holds them.
    return NarrowRow(t0, t1, z0, z1);
}
