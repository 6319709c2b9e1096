#ifndef SHAPEGEN_TARGETS_SUPERELLIPSOID_H
#define SHAPEGEN_TARGETS_SUPERELLIPSOID_H

#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"

// Superellipsoid(o,a,b,c,e,n): the points with
//   [(|x|/a)^(2/e) + (|y|/b)^(2/e)]^(e/n) + (|z|/c)^(2/n) <= 1,
// semiaxes a, b, c in lattice units, e the exponent of the cross-sections
// and n that along z (e = n = 1: the ellipsoid; towards 0: the box). A
// semiaxis or an exponent that is not above 0 gives no point.
class Superellipsoid : public FigureOriented {
    FIGURE_REGISTRATION(Superellipsoid, ParamNumber)
public:
    enum { XSemiaxis, YSemiaxis, ZSemiaxis, CrossExponent, ZExponent, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    // Uncut, and without rotation (the test is monotone in |z|) or, under
    // the centre rule, convex (both exponents at most 2).
    bool ConvexAlongRows() const override;
};

#endif
