#ifndef SHAPEGEN_TARGETS_BOX_H
#define SHAPEGEN_TARGETS_BOX_H

#include "General/Vect3.h"
#include "shapegen/Targets/Brick.h"

// Box(o,X,Y,Z,T): a box without a lid, open towards +z of its own frame:
// the bottom wall and the side walls of the hollow brick (solid for T = 0).
class Box : public Brick {
    FIGURE_REGISTRATION(Box, ParamNumber)
public:
    bool IsPointInside(const Vect3<double>& p) const override;
};

#endif
