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
    // Without rotation, inclinator or cut one own coordinate changes along
    // a lattice row, monotonically (also after truncation), and the others
    // stay: the ellipse and the height are each an interval of it, and so is
    // a cone's shrinking section (its points along the axis end where the
    // section has shrunk to the row).
    bool ConvexAlongRows() const override;
    // The row clipped to the elliptic column and the height (widened for
    // truncation as the extent is), so that a row past the ellipse costs
    // no sample.
    bool RowSpan(int x, int y, int& z0, int& z1) const override;
    double GetHeight() const override { return param[Height]; }
    void Vertices() override {}
};

#endif
