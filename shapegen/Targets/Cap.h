#ifndef SHAPEGEN_TARGETS_CAP_H
#define SHAPEGEN_TARGETS_CAP_H

#include "General/Vect3.h"
#include "shapegen/Targets/Ellipsoid.h"

// Cap(o,A,B,C,T,H): the top of the (solid or hollow) ellipsoid of the same
// parameters, cut by the plane z = C - H: the points with C - H <= z <= C.
class Cap : public Ellipsoid {
    FIGURE_REGISTRATION(Cap, ParamNumber)
public:
    enum { CutHeight = Ellipsoid::ParamNumber, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    // The ellipsoid's guess does not see the cut: none.
    bool RowRunGuess(int, int, int&, int&) const override { return false; }
    virtual double GetHeight() const { return param[CutHeight]; }
};

#endif
