/*
 * Tests lattice points against an ellipsoid or an ellipsoidal shell and narrows lattice rows so
 * that fewer points need testing. The public members pass the stored semiaxes and thickness to
 * helpers that take them as arguments. RowSpan solves a quadratic for the stretch of a row that
 * can meet the outer surface, while RowRunGuess predicts the run itself when the solid is uncut
 * and unrotated. Both narrow z0 and z1 in place, and neither looks at the hollow of a shell.
 */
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
    // The nominal surface lies midway: semiaxes of 5 with T = 1 keep distances above 4 and up to
    // 6. The inner surface itself is left out because IsPointInside2 counts its boundary as
    // inside.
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
    // The test squares each quotient, so the sign of a semiaxis has no effect there and must be
    // dropped here to keep lo below hi.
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
    // Written as a negation so that a NaN semiaxis, like a zero one, takes the general span
    // instead of entering the quadratic.
    if (!(a[0] > 0 && a[1] > 0 && a[2] > 0)) return FigureOriented::RowSpan(x, y, z0, z1);
    Vect3<double> origin, step;
    double qa, qb, qc;
    if (!QuadricRow(x, y, z0, a, origin, step, qa, qb, qc) || qa <= 0) return FigureOriented::RowSpan(x, y, z0, z1);
    const double disc = qb * qb - 4 * qa * qc;
    // No real root means that the row's line misses the outer ellipsoid.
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
    // A hollow could split a row into two runs, so a shell never qualifies.
    return T < 0.0001 && cutSign == SignDoesntMatter && WithoutRotation();
}

bool Ellipsoid::RowRunGuess(int x, int y, int& z0, int& z1) const
{
    return ShellRunGuess(param[XSemiaxis], param[YSemiaxis], param[ZSemiaxis], param[Thickness], x, y, z0, z1);
}

bool Ellipsoid::ShellRunGuess(double A, double B, double C, double T, int x, int y, int& z0, int& z1) const
{
    // A centre's row span is the run but for the rounding room: no guess.
    if (!SolidConvexAlongRows(T) || siteRule == SitesCentre) return false;
    const double a[3] = {std::fabs(A + T), std::fabs(B + T), std::fabs(C + T)};
    Vect3<double> origin, step;
    RowLine(x, y, z0, origin, step);
    // Without rotation one own coordinate m changes along the row.
    size_t m = 3;
    for (size_t k = 0; k < 3; ++k) {
        if (step[k] == 0.0) continue;
        // A second changing coordinate rules out solving for a single one.
        if (m != 3) return false;
        m = k;
    }
    if (m == 3 || !(a[m] > 0)) return false;
    // The two truncated coordinates that stay leave |trunc(q_m)| <= half,
    // that is |q_m| < floor(half) + 1.
    double f = 0;
    for (size_t k = 0; k < 3; ++k) {
        if (k == m) continue;
        const double v = std::trunc(SnappedToWhole(origin[k])) / a[k];
        f += v * v;
    }
    // A finite sum above 1 is a definite empty run; a NaN or infinite one gives no guess.
    if (!(f <= 1.0)) {
        z1 = z0 - 1;
        return std::isfinite(f);
    }
    // With a semiaxis of 2.5 and f = 0 the limit is 3, so truncated coordinates -2 to 2 pass.
    const double limit = std::floor(a[m] * std::sqrt(1.0 - f)) + 1.0;
    double t0 = (-limit - origin[m]) / step[m], t1 = (limit - origin[m]) / step[m];
    if (t0 > t1) std::swap(t0, t1);
    if (!(std::isfinite(t0) && std::isfinite(t1))) return false;
    const double first = z0;
    // The ends at exactly the limit are excluded, hence floor + 1 and ceil - 1. Clamping to the
    // incoming range while still in double keeps the casts below within int.
    const double g0 = std::max(std::floor(t0) + 1.0 + first, first);
    const double g1 = std::min(std::ceil(t1) - 1.0 + first, static_cast<double>(z1));
    if (g0 > g1) {
        z1 = z0 - 1;
        return true;
    }
    z0 = static_cast<int>(g0);
    z1 = static_cast<int>(g1);
    return true;
}
