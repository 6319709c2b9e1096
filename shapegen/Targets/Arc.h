#ifndef SHAPEGEN_TARGETS_ARC_H
#define SHAPEGEN_TARGETS_ARC_H

#include "General/Vect3.h"
#include "shapegen/Targets/Circle.h"

// A tube along an arc of the circle through three points, in lattice
// coordinates, with the parameters of Circle: Arc(TubeRadius, Ax, Ay, Az,
// Bx, By, Bz, Cx, Cy, Cz). Only the arc from A to C that spans less than
// half a turn is painted, whichever side of it B lies: B only fixes the
// circle. An arc of half a turn (A and C opposite) or of none paints
// nothing.
class Arc : public Circle {
    FIGURE_REGISTRATION_OPEN(Arc, ParamNumber)
public:
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // The box of the balls about the samples of that arc.
    LatticeBounds OwnBounds() const override;
};

#endif
