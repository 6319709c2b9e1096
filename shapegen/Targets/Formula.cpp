/*
 * Compares a point's distance from the origin with the radius that the formula gives for its
 * direction.
 */
#include "shapegen/Targets/Formula.h"

REGISTER_FIGURE(Formula)

Formula::Formula() {}

Formula::~Formula() {}

bool Formula::IsPointInside(const Vect3<double>& p) const
{
    SampleScratch scratch;
    return IsPointInsideWith(p, scratch);
}

bool Formula::IsPointInsideWith(const Vect3<double>& p, SampleScratch& scratch) const
{
    const Vect3<double> sph = Vect3<double>(p.x(), p.y(), p.z()).ToSpherical();
    const double r = sph.x();
    const double R = prc.Evaluate(sph.y(), sph.z(), scratch.values);
    // A radius that is not a number holds no point.
    if (!(R >= r)) return false;
    // The shell's inner surface is excluded: R = 10 and t = 2 keep 8 < r <= 10.
    const double t = param[Thickness];
    return t < 0.001 || R - t < r;
}
