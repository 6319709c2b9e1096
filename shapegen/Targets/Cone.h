#ifndef SHAPEGEN_TARGETS_CONE_H
#define SHAPEGEN_TARGETS_CONE_H

#include "General/Vect3.h"
#include "shapegen/Targets/Pyramid.h"

// Cone(o,H,A,B): the elliptic cone with the base of semiaxes A, B at z = 0
// and the apex at z = H (0 <= z < H): at height z the ellipse is scaled by
// 1 - z/H.
class Cone : public Pyramid {
    FIGURE_REGISTRATION(Cone, ParamNumber)
public:
    enum { Height, BasementMajorSemiaxis, BasementMinorSemiaxis, ParamNumber };

    bool IsPointInside(const Vect3<short int>& p) override;
    double GetHeight() override { return param[Height]; }
    void Vertices() override {}
};

#endif
