#ifndef SHAPEGEN_TARGETS_CUBE_H
#define SHAPEGEN_TARGETS_CUBE_H

#include "General/Vect3.h"
#include "shapegen/Targets/PlatoBody.h"
#include "shapegen/Targets/Prism.h"

// Cube(o,P): the cube of edge 2P centred on its origin, |x|, |y|, |z| <= P.
// It is inclinable: an inclinator {dx,dy} displaces the plane z = P by
// (dx, dy) against the plane z = 0 (the height of the inclination is P).
class Cube : public Prism, public PlatoBody {
    FIGURE_REGISTRATION(Cube, ParamNumber)
public:
    enum { Height, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    double GetHeight() const override { return param[Height]; }
    // The unit diamond, which no test reads.
    void Vertices() override;
};

#endif
