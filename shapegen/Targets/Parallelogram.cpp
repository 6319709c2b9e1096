/*
 * Derives the four outline corners from edge lengths and distance.
 */
#include "shapegen/Targets/Parallelogram.h"

#include <cmath>

REGISTER_FIGURE(Parallelogram)

void Parallelogram::Vertices()
{
    const double P = param[LengthOfParallelEdge], L = param[LengthOfInclinedEdge], D = param[EdgesDistance];
    // P = 10, L = 5, D = 3 give delta = 4, s = 3 and a lower edge from -7 to 3.
    const double delta = std::sqrt(L * L - D * D);
    const double s = (P - delta) / 2, c = D / 2;
    vert2d.push_back(Vect2<double>(s, -c));
    vert2d.push_back(Vect2<double>(s + delta, c));
    vert2d.push_back(Vect2<double>(-s, c));
    vert2d.push_back(Vect2<double>(-s - delta, -c));
}
