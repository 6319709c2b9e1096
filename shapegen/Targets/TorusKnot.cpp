#include "shapegen/Targets/TorusKnot.h"

#include <algorithm>

#include <cmath>

#include "General/Definitions.h"

REGISTER_FIGURE(TorusKnot)

namespace {

// Beyond this many strands consecutive strand indices are no longer
// distinct doubles.
const double MaxStrands = 4503599627370496.0; // 2^52

} // namespace

bool TorusKnot::IsPointInside(const Vect3<double>& p) const
{
    const double x = p[0], y = p[1], z = p[2];
    const double R = param[MainRadius], r = param[SecondaryRadius], t = param[TubeRadius];
    const double winds = param[LongitudeWinds], q = param[MeridionalWinds];
    if (!(winds > 0 && winds <= MaxStrands)) return false;
    const double phi = std::atan2(y, x);
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double last = std::ceil(winds) - 1;
    auto near = [&](double i) {
        const double psi = (q * phi + TwoPi * i) / winds;
        const double rho = R + r * std::cos(psi);
        const double dx = rho * cosPhi - x, dy = rho * sinPhi - y, dz = r * std::sin(psi) - z;
        return std::sqrt(dx * dx + dy * dy + dz * dz) < t;
    };
    // Within the half-plane the distance to a strand grows with its angle
    // from the point's own angle round the tube (from the opposite angle for
    // a negative r), so the nearest strand is one of the two about that
    // angle, or, when that angle falls in the gap of a fractional p, an end
    // strand.
    if (near(0) || near(last)) return true;
    if (r == 0 || last < 2) return false;
    double target = std::atan2(z, std::sqrt(x * x + y * y) - R);
    if (r < 0) target += Pi;
    const double at = (winds * target - q * phi) / TwoPi;
    // Beyond the strand count the angles are rounding noise.
    if (!(std::fabs(at) <= MaxStrands)) return false;
    // at + winds m for the m that bring it within the strands.
    for (double m = std::ceil((-2 - at) / winds); at + winds * m <= last + 2; m += 1) {
        const double i0 = std::floor(at + winds * m);
        for (double i = i0 - 1; i <= i0 + 2; i += 1)
            if (i > 0 && i < last && near(i)) return true;
    }
    return false;
}

bool TorusKnot::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    // Within the tube radius of a strand, whose points lie at most R + |r|
    // from the axis and |r| from the equator.
    const double r = std::fabs(param[SecondaryRadius]), t = std::fabs(param[TubeRadius]);
    const double across = std::fabs(param[MainRadius]) + r + t;
    hi.Set(across, across, r + t);
    lo = -hi;
    return true;
}
