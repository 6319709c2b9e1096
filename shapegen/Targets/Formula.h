#ifndef SHAPEGEN_TARGETS_FORMULA_H
#define SHAPEGEN_TARGETS_FORMULA_H

#include "General/Vect3.h"
#include "shapegen/Figures/FigureFormulable.h"

// A star-shaped solid about its own origin whose radius in each direction is
// a formula of the longitude L = atan2(y, x) and the latitude
// F = atan2(z, sqrt(x^2 + y^2)) (radians; lattice units for the radius):
// Formula(orientation, Thickness, formula), for example
// Formula(z,0,10+2*sin[3*L].). With Thickness T >= 0.001 only the shell
// R - T < r <= R is kept. A formula that does not parse evaluates to 0.
class Formula : public FigureFormulable {
    FIGURE_REGISTRATION_OPEN(Formula, FormulaAsString)
public:
    Formula();
    ~Formula() override;
    bool IsPointInside(const Vect3<double>& p) const override;
    // The test with the caller's room for the formula's operands.
    bool IsPointInsideWith(const Vect3<double>& p, SampleScratch& scratch) const override;
};

#endif
