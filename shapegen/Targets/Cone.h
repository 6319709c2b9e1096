#ifndef SHAPEGEN_TARGETS_CONE_H
#define SHAPEGEN_TARGETS_CONE_H

#include "General/Vect3.h"
#include "shapegen/Targets/Cylinder.h"

// Cone(o,H,A,B): the elliptic cone with the base of semiaxes A, B at z = 0
// and the apex at z = H (0 <= z < H): at height z the ellipse is scaled by
// 1 - z/H. The tapered form of Cylinder, with its parameters.
class Cone : public Cylinder {
    FIGURE_REGISTRATION(Cone, ParamNumber)
public:
    bool IsPointInside(const Vect3<double>& p) const override;
};

#endif
