#ifndef SHAPEGEN_TARGETS_TORUS_H
#define SHAPEGEN_TARGETS_TORUS_H

#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"

// An elliptic torus about the own z axis: its centre line is the ellipse of
// semiaxes MainMajorSemiaxis (along x) and MainMinorSemiaxis (along y) in the
// plane z = 0, its cross-section the ellipse of semiaxes
// SecondaryMajorSemiaxis (radially) and SecondaryMinorSemiaxis (along z).
// A point is inside when it is nearer to the centre-line point of its own
// azimuth than the cross-section reaches at its own elevation, seen from the
// figure's origin (strictly). Equal main and equal secondary semiaxes give
// the exact ring torus.
class Torus : public FigureOriented {
    FIGURE_REGISTRATION(Torus, ParamNumber)
public:
    enum { MainMajorSemiaxis, MainMinorSemiaxis, SecondaryMajorSemiaxis, SecondaryMinorSemiaxis, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
};

#endif
