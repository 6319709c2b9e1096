#include "shapegen/Targets/Plane.h"

#include <cmath>

REGISTER_FIGURE(Plane)

namespace {

// Where the plane through p with normal n meets the vertical line through
// (x, y): the root of the distance, which is linear in z, found from its
// values at the top and bottom of the limits. Not finite when the normal has
// no z component.
double CrossingHeight(const Vect3<double>& n, const Vect3<double>& p, double x, double y, double zBottom, double zTop)
{
    const double dU = n.Scalar(p - Vect3<double>(x, y, zTop));
    const double dD = n.Scalar(p - Vect3<double>(x, y, zBottom));
    return (zTop * dD - zBottom * dU) / (dD - dU);
}

bool IsFinite(const Vect3<double>& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

} // namespace

Plane::Plane() : ad(0), bd(0) {}

Plane::~Plane() {}

bool Plane::Prebuild(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    n = Vect3<double>(param[NormalX], param[NormalY], param[NormalZ]);
    n.Ortify();
    p = Vect3<double>(param[PassingPointX], param[PassingPointY], param[PassingPointZ]);

    const double za = CrossingHeight(n, p, p.x(), maxx.y(), minn.z(), maxx.z());
    alpha = Vect3<double>(p.x(), maxx.y(), za) - p;
    ad = alpha.Mod();
    alpha.Ortify();

    const double zb = CrossingHeight(n, p, maxx.x(), p.y(), minn.z(), maxx.z());
    beta = Vect3<double>(maxx.x(), p.y(), zb) - p;
    bd = beta.Mod();
    beta.Ortify();

    for (size_t i = 0; i < 3; ++i) {
        tr.Data(i, 0) = alpha[i];
        tr.Data(i, 1) = beta[i];
        tr.Data(i, 2) = n[i];
    }
    return IsFinite(alpha) && IsFinite(beta);
}

void Plane::BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    if (!Prebuild(minn, maxx)) return;
    const double radius = param[Thickness] / 2;
    for (double u = minn.x(); u <= maxx.x(); u += 1)
        for (double v = minn.y(); v <= maxx.y(); v += 1) {
            const Vect3<double> centre = tr * Vect3<double>(u, v, 0) + p;
            if (IsPointInsideLimits(centre, minn, maxx)) Circulate(centre, radius);
        }
}
