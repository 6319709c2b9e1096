#include "shapegen/Targets/Lens.h"

#include <cmath>

REGISTER_FIGURE(Lens)

void Lens::FaceCentres(double& c1, double& delta, double& h2) const
{
    const double R = param[Radius], R1 = param[FirstCurvatureRadius], R2 = param[LastCurvatureRadius];
    c1 = 0.0;
    delta = 0.0;
    if (R1 != 0.0) {
        c1 = std::sqrt(R1 * R1 - R * R);
        delta = R1 - c1;
        if (R1 < 0.0) {
            c1 = -c1;
            delta = -delta;
        }
    }
    double c2 = std::sqrt(R2 * R2 - R * R);
    if (R2 < 0.0) c2 = -c2;
    h2 = param[Thickness] + delta + c2;
}

bool Lens::IsPointInside(const Vect3<double>& p) const
{
    const double R = param[Radius], R1 = param[FirstCurvatureRadius], R2 = param[LastCurvatureRadius];
    const double x = p[0], y = p[1], z = p[2];
    const double rho2 = x * x + y * y;
    if (rho2 > R * R) return false;

    // A radius below Radius makes c1 or c2 NaN: every comparison with it is
    // false, so that face sets no condition.
    double c1, delta, h2;
    FaceCentres(c1, delta, h2);
    if (R1 == 0.0) {
        if (z < 0.0) return false;
    } else {
        const double q1 = rho2 + (z - c1) * (z - c1);
        if (R1 > 0.0 ? q1 > R1 * R1 : q1 < R1 * R1) return false;
    }

    if (R2 == 0.0) return z <= param[Thickness];
    const double q2 = rho2 + (z - h2) * (z - h2);
    return R2 > 0.0 ? !(q2 < R2 * R2) : !(q2 > R2 * R2);
}

bool Lens::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    const double R = param[Radius], R1 = param[FirstCurvatureRadius], R2 = param[LastCurvatureRadius];
    const double T = param[Thickness];
    if (!std::isfinite(R) || !std::isfinite(R1) || !std::isfinite(R2) || !std::isfinite(T)) return false;
    double c1, delta, h2;
    FaceCentres(c1, delta, h2);
    double z0 = -HUGE_VAL, z1 = HUGE_VAL;
    // Inside the lower sphere about (0, 0, c1): |z - c1| <= R1; a flat face
    // z >= 0; outside a sphere no bound.
    if (R1 == 0.0) {
        z0 = 0.0;
    } else if (R1 > 0.0 && std::isfinite(c1)) {
        z0 = c1 - R1;
        z1 = c1 + R1;
    }
    // Inside the upper sphere about (0, 0, h2) (R2 < 0), or the flat top.
    if (R2 == 0.0) {
        z1 = std::fmin(z1, T);
    } else if (R2 < 0.0 && std::isfinite(h2)) {
        z0 = std::fmax(z0, h2 + R2);
        z1 = std::fmin(z1, h2 - R2);
    }
    if (!std::isfinite(z0) || !std::isfinite(z1)) return false;
    const double r = std::fabs(R) * (1 + 1e-12) + 1e-9;
    const double room = 1e-9 * (1 + std::fabs(z0) + std::fabs(z1) + std::fabs(R1) + std::fabs(R2));
    z0 -= room;
    z1 += room;
    // No point passes both faces: the box of the origin alone.
    if (z0 > z1) z0 = z1 = 0.0;
    lo.Set(-r, -r, z0);
    hi.Set(r, r, z1);
    return true;
}
