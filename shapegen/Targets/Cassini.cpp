#include "shapegen/Targets/Cassini.h"

#include <algorithm>

#include <cmath>

#include "General/Definitions.h"

REGISTER_FIGURE(Cassini)

void Cassini::PostInit(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    FigureOriented::PostInit(minn, maxx);
    a2 = param[Radius] * param[Radius];
    e4 = param[Eccentricity] * param[Eccentricity] * param[Eccentricity] * param[Eccentricity];
}

bool Cassini::IsPointInside(const Vect3<double>& p) const
{
    const double rho = p.Projection(2);
    const double d = std::cos(2.0 * std::atan2(static_cast<double>(p[2]), rho));
    const double D = 4.0 * a2 * a2 * (d * d + e4 - 1.0);
    if (D < 0.0) return false;
    const double f = std::sqrt(D) / 2.0;

    // The distance truncated to whole units; summed in double (exact for
    // these integers) so that points far from the origin do not wrap around.
    const double x = p[0], y = p[1], z = p[2];
    const double r = std::floor(std::sqrt(x * x + y * y + z * z));

    // The squared radii of the oval at this elevation are d a^2 -+ f. Below
    // zero the outer one means no point of this elevation is inside, the
    // inner one that there is no inner bound.
    const double outer = d * a2 + f, inner = d * a2 - f;
    if (outer < 0.0) return false;
    if (f == 0.0) return nint_(std::sqrt(outer)) >= r;
    const double rmin = inner < 0.0 ? 0 : nint_(std::sqrt(inner));
    const double rmax = nint_(std::sqrt(outer));
    return rmin <= r && r <= rmax;
}

bool Cassini::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    // The outer squared radius d a^2 + f is at most a^2 (1 + e^2), and the
    // truncated distance is compared with its rounded root.
    const double r = std::sqrt(a2 * (1.0 + std::sqrt(e4))) + 1.5;
    const double reach = r + 1e-9 * (1.0 + r);
    hi.Set(reach, reach, reach);
    lo = -hi;
    return true;
}
