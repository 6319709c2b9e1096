#ifndef SHAPEGEN_TARGETS_CASSINI_H
#define SHAPEGEN_TARGETS_CASSINI_H

#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"

// The solid of revolution about the own z axis of the Cassini oval
// r^4 - 2 a^2 r^2 cos(2 theta) = a^4 (e^4 - 1), with a = Radius,
// e = Eccentricity and theta the elevation above the plane z = 0. For e < 1
// it is a ring about the z axis (two ovals), for e > 1 one body, widest at
// z = 0. Distances are rounded to whole lattice units. a^2 and e^4 are taken
// from the parameters on the first test and kept.
class Cassini : public FigureOriented {
    FIGURE_REGISTRATION(Cassini, ParamNumber)
public:
    enum { Radius, Eccentricity, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    // Takes a^2 and e^4 from the parameters, once they are read.
    void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx) override;

protected:
    double a2 = 0.0; // Radius squared
    double e4 = 0.0; // Eccentricity to the fourth
};

#endif
