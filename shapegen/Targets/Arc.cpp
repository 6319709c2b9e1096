/*
 * Paints and bounds only the first of Circle's two arcs, from the same prepared centre and angle.
 */
#include "shapegen/Targets/Arc.h"

REGISTER_FIGURE(Arc)

void Arc::BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    if (PrepareCenter()) BuildMe2(angle, param[TubeRadius], A, C, minn, maxx);
}

LatticeBounds Arc::OwnBounds() const
{
    return Prepared() ? ArcBounds(angle, param[TubeRadius], A, C) : LatticeBounds::Empty();
}
