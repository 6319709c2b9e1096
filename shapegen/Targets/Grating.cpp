/*
 * Walks a plane at unit steps and paints balls only where the centre's lattice |y| falls in a
 * filled strip. Prebuild must succeed first, since it sets the tr and p that place each centre.
 */
#include "shapegen/Targets/Grating.h"

#include <cmath>

REGISTER_FIGURE(Grating)

Grating::Grating() {}

Grating::~Grating() {}

void Grating::BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    if (!Prebuild(minn, maxx)) return;
    const double empty = param[EmptyStripWidth];
    const double filled = param[FilledStripWidth];
    const double period = std::trunc(empty + filled);
    // The remainder has no meaning for a period below 1.
    if (!(period >= 1)) return;
    const double radius = param[Thickness] / 2;
    for (double v = std::trunc(minn.y()); v <= maxx.y(); v += 1)
        for (double u = std::trunc(minn.x()); u <= maxx.x(); u += 1) {
            const Vect3<double> centre = tr * Vect3<double>(u, v, 0) + p;
            if (!IsPointInsideLimits(centre, minn, maxx)) continue;
            const double y = std::fabs(centre.y());
            if (y < empty / 2) continue;
            // With strips 4 empty and 3 filled the period is 7: |y| from 2 up to 5 is painted, 5
            // up to 9 left empty.
            const double k = std::fmod(std::trunc(y - empty / 2), period);
            if (k < filled) Circulate(centre, radius);
        }
}
