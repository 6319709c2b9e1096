#ifndef SHAPEGEN_TARGETS_OPENBOX_H
#define SHAPEGEN_TARGETS_OPENBOX_H

#include "General/Vect3.h"
#include "shapegen/Targets/Brick.h"

// OpenBox(o,X,Y,Z,T): a rectangular tube along its own z axis, open at both
// ends: the side walls of the hollow brick (solid for T = 0).
class OpenBox : public Brick {
    FIGURE_REGISTRATION(OpenBox, ParamNumber)
public:
    bool IsPointInside(const Vect3<double>& p) const override;
};

#endif
