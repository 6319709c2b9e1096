/*
 * Supplies three base corners 120 degrees apart, which the inherited pyramid test shrinks over
 * GetHeight.
 */
#include "shapegen/Targets/Tetrahedron.h"

#include <cmath>

#include "General/Definitions.h"

REGISTER_FIGURE(Tetrahedron)

void Tetrahedron::Vertices()
{
    const double e = param[EdgeLength], delta = TwoPi / 3;
    for (int i = 0; i < 3; ++i) vert2d.push_back(Vect2<double>(e * std::cos(i * delta), e * std::sin(i * delta)));
}
