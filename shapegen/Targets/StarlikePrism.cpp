/*
 * Builds the star outline by passing on M, where Prism passes a fixed 1.
 */
#include "shapegen/Targets/StarlikePrism.h"

REGISTER_FIGURE(StarlikePrism)

void StarlikePrism::Vertices()
{
    AppendRegularOutline(vert2d, param[NumberOfBasementVertices], param[BasementMajorSemiaxis],
                         param[BasementMinorSemiaxis], param[BasementMultiplier]);
}
