/*
 * Appends the base corners counterclockwise from the lower left, so edges 4 and 2 run from (-2,
 * -1) to (2, 1).
 */
#include "shapegen/Targets/Rectangle.h"

REGISTER_FIGURE(Rectangle)

void Rectangle::Vertices()
{
    const double a = param[LengthOfParallelEdge] / 2, b = param[LengthOfAnotherEdge] / 2;
    vert2d.push_back(Vect2<double>(-a, -b));
    vert2d.push_back(Vect2<double>(a, -b));
    vert2d.push_back(Vect2<double>(a, b));
    vert2d.push_back(Vect2<double>(-a, b));
}
