#include "shapegen/TargetLimitsRule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "General/Definitions.h"
#include "shapegen/ConstructTarget.h"

namespace {

// Largest lattice coordinate magnitude and extent a target can hold: the
// points, the shift to the 1-based box and its offset are 16-bit values.
const double maxCoordinate = 32767.0;
const double maxExtent = 32767.0;
// nat is 32-bit, and the relative linear addresses of the cells are int.
const double maxCells = 2147483647.0;

} // namespace

std::string LimitsMisfit(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    static const char axis[3] = {'x', 'y', 'z'};
    char why[256];
    double cells = 1.0;
    for (size_t k = 0; k < 3; ++k) {
        if (!std::isfinite(minn.data[k]) || !std::isfinite(maxx.data[k])) {
            std::snprintf(why, sizeof why, "a limit along %c is not a finite number", axis[k]);
            return why;
        }
        // The scan runs from trunc(minn) to floor(maxx); the box holds the origin.
        const double lo = std::min(0.0, std::trunc(minn.data[k]));
        const double hi = std::max(0.0, std::floor(maxx.data[k]));
        if (lo < -maxCoordinate || hi > maxCoordinate) {
            std::snprintf(why, sizeof why, "the %c coordinates %.0f to %.0f leave -32767..32767", axis[k], lo, hi);
            return why;
        }
        const double extent = hi - lo + 1.0;
        if (extent > maxExtent) {
            std::snprintf(why, sizeof why, "the box is %.0f points along %c, more than 32767", extent, axis[k]);
            return why;
        }
        // Rounded up to a transform-friendly extent the box grows at its
        // upper end; with extent <= 32767 it stays within 32768 = 2^15, so
        // its upper corner (the box holds the origin) stays a 16-bit value.
        cells *= GetNearestFactor(static_cast<int>(extent));
    }
    if (cells <= maxCells) return std::string();
    std::snprintf(why, sizeof why, "the box needs %.0f cells once each extent is rounded up to a transform size",
                  cells);
    return why;
}

bool LimitsFitTarget(const Vect3<double>& minn, const Vect3<double>& maxx) { return LimitsMisfit(minn, maxx).empty(); }

bool ConstructTarget::BoxFitsTarget(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    return LimitsFitTarget(minn, maxx);
}

std::string ConstructTarget::BoxMisfit(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    return LimitsMisfit(minn, maxx);
}
