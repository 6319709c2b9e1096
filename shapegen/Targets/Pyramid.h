#ifndef SHAPEGEN_TARGETS_PYRAMID_H
#define SHAPEGEN_TARGETS_PYRAMID_H

#include "General/Vect3.h"
#include "shapegen/Figures/FigureOrientedInclinable.h"
#include "shapegen/Targets/Prism.h"

// Pyramid(o,N,H,A,B,M): the outline of Prism (N points on the ellipse of
// semiaxes A, B) shrunk linearly from the base at z = 0 to its apex at
// z = H: at height z the outline is scaled by 1 - z/H, and 0 <= z < H. M has
// no effect here. An inclinator {dx,dy} moves the apex by (dx, dy).
class Pyramid : public FigureOrientedInclinable {
    FIGURE_REGISTRATION(Pyramid, ParamNumber)
public:
    enum {
        NumberOfBasementVertices,
        Height,
        BasementMajorSemiaxis,
        BasementMinorSemiaxis,
        BasementMultiplier,
        ParamNumber
    };

    bool IsPointInside(const Vect3<short int>& p) override;
    double GetHeight() override { return param[Height]; }
    void Vertices() override;
};

#endif
