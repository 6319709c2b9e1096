#include "shapegen/Targets/Spring.h"

#include <algorithm>

#include <cmath>

#include "General/Definitions.h"

REGISTER_FIGURE(Spring)

namespace {

// Beyond this many turns consecutive turn numbers are no longer distinct
// doubles.
const double MaxTurns = 4503599627370496.0; // 2^52

} // namespace

void Spring::Vertices() {}

bool Spring::IsPointInside(const Vect3<double>& p) const
{
    const double x = p[0], y = p[1], z = p[2];
    const double H = param[Height], A = param[BasementMajorSemiaxis], B = param[BasementMinorSemiaxis];
    const double N = param[NumberOfWinds], w = param[Radius];
    if (z >= H || z < 0) return false;
    const double h = H / N;
    if (!(N > 0 && N <= MaxTurns && std::isfinite(h) && h > 0)) return false;
    const double phi = std::atan2(y / B, x / A);
    const double cx = A * std::cos(phi), cy = B * std::sin(phi);
    const double rho = std::sqrt(cx * cx + cy * cy);
    const double ex = (A - w) * std::cos(phi), ey = (B - w) * std::sin(phi);
    const double reach = rho - std::sqrt(ex * ex + ey * ey);
    const double base = h * phi / TwoPi;
    // The helix points of all turns share x and y: the nearest in height
    // decides. They are those next to the turn whose height is z.
    const double lastTurn = std::floor(N);
    const double nearest = std::floor((z - base) / h);
    if (!std::isfinite(nearest)) return false;
    const double first = std::fmin(std::fmax(nearest, 0.0), lastTurn);
    for (double i = first - 1; i <= first + 2; i += 1) {
        if (i < 0 || i > lastTurn) continue;
        const double dz = base + h * i - z;
        const double d = std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y) + dz * dz);
        if (d <= reach) return true;
    }
    return false;
}

bool Spring::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    // The wire reaches at most as far from the coil as the coil from its axis.
    const double A = std::fabs(param[BasementMajorSemiaxis]), B = std::fabs(param[BasementMinorSemiaxis]);
    const double reach = std::max(A, B);
    hi.Set(A + reach, B + reach, std::max(0.0, param[Height]));
    lo.Set(-hi[0], -hi[1], 0);
    if (std::isnan(param[Height]) || std::isnan(reach)) hi[2] = std::nan("");
    return true;
}
