#ifndef SHAPEGEN_TARGETS_PARABOLOID_H
#define SHAPEGEN_TARGETS_PARABOLOID_H

#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"

// Paraboloid(o,H,A,B,T): the elliptic paraboloid with its apex at the origin,
// opening towards +z up to (not including) the height H, where its
// cross-section is the ellipse of semiaxes A, B. T = 0 (half below 0.001)
// gives the solid; otherwise a wall that thickens towards the apex on a
// solid bottom of height T/2.
class Paraboloid : public FigureOriented {
    FIGURE_REGISTRATION(Paraboloid, ParamNumber)
public:
    enum { Height, BasementMajorSemiaxis, BasementMinorSemiaxis, Thickness, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    virtual double GetHeight() const { return param[Height]; }
    // Nothing: the paraboloid has no outline to prepare.
    virtual void Vertices() {}
};

#endif
