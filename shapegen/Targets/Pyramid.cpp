#include "shapegen/Targets/Pyramid.h"

REGISTER_FIGURE(Pyramid)

bool Pyramid::IsPointInside(const Vect3<short int>& p) { return InsideOutline(vert2d, p, GetHeight(), true); }

void Pyramid::Vertices()
{
    AppendRegularOutline(vert2d, param[NumberOfBasementVertices], param[BasementMajorSemiaxis],
                         param[BasementMinorSemiaxis], 1.0);
}
