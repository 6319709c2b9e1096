#ifndef MESHCONV_SOLIDANGLE_H
#define MESHCONV_SOLIDANGLE_H

#include <cstddef>
#include <vector>

#include "General/Vect3.h"

// The geometry of one planar polygon that the inside tests of a surface
// model rest on: the model's own sum over its faces and the tree that
// settles most points without it both call it.

// Signed solid angle of the planar polygon of the first n points of v seen
// from p; 0 for fewer than three points, for a polygon of no area, and for a
// polygon seen edge-on (p on the line of one of its edges).
double PolygonSolidAngle(size_t n, const std::vector<Vect3<double>>& v, const Vect3<double>& p);
// Unit normal of the polygon of the first n points of v (right-handed in the
// order of the points); non-finite for a polygon of no area.
Vect3<double> PolygonNormal(size_t n, const std::vector<Vect3<double>>& v);

#endif
