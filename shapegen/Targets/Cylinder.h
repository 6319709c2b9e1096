#ifndef SHAPEGEN_TARGETS_CYLINDER_H
#define SHAPEGEN_TARGETS_CYLINDER_H

#include "General/Vect3.h"
#include "shapegen/Targets/Prism.h"

// Cylinder(o,H,A,B): the elliptic cylinder of semiaxes A, B along its own x
// and y axes, 0 <= z < H. It has no polygon outline.
class Cylinder : public Prism {
    FIGURE_REGISTRATION(Cylinder, ParamNumber)
public:
    enum { Height, BasementMajorSemiaxis, BasementMinorSemiaxis, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    double GetHeight() const override { return param[Height]; }
    void Vertices() override {}
};

#endif
