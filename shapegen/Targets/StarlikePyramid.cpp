#include "shapegen/Targets/StarlikePyramid.h"

REGISTER_FIGURE(StarlikePyramid)

void StarlikePyramid::Vertices()
{
    AppendRegularOutline(vert2d, param[NumberOfBasementVertices], param[BasementMajorSemiaxis],
                         param[BasementMinorSemiaxis], param[BasementMultiplier]);
}
