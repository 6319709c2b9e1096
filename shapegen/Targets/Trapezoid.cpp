/*
 * Supplies a prism's outline: four corners, counter-clockwise from the lower left for positive
 * lengths.
 */
#include "shapegen/Targets/Trapezoid.h"

REGISTER_FIGURE(Trapezoid)

void Trapezoid::Vertices()
{
    // By position these are D, L and U, whatever the enumerators are called.
    const double d = param[LengthOfParallelEdge] / 2, lower = param[LengthOfInclinedEdge] / 2,
                 upper = param[EdgesDistance] / 2;
    vert2d.push_back(Vect2<double>(-lower, -d));
    vert2d.push_back(Vect2<double>(lower, -d));
    vert2d.push_back(Vect2<double>(upper, d));
    vert2d.push_back(Vect2<double>(-upper, d));
}
