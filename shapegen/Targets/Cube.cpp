/*
 * Compares each coordinate with the same half edge, so Height = 3 spans -3 to 3, faces included.
 */
#include "shapegen/Targets/Cube.h"

#include <algorithm>
#include <cmath>

#include <cstdlib>

REGISTER_FIGURE(Cube)

bool Cube::IsPointInside(const Vect3<double>& p) const
{
    const double h = param[Height];
    return std::abs(p[0]) <= h && std::abs(p[1]) <= h && std::abs(p[2]) <= h;
}

void Cube::Vertices()
{
    // Appends without clearing vert2d, so a repeated call would add the corners again.
    vert2d.push_back(Vect2<double>(1, 0));
    vert2d.push_back(Vect2<double>(0, 1));
    vert2d.push_back(Vect2<double>(-1, 0));
    vert2d.push_back(Vect2<double>(0, -1));
}

bool Cube::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    // The absolute value keeps lo <= hi for a negative parameter.
    const double h = std::fabs(param[Height]);
    hi.Set(h, h, h);
    lo = -hi;
    return true;
}
