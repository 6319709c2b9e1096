#ifndef SHAPEGEN_TARGETS_PLANE_H
#define SHAPEGEN_TARGETS_PLANE_H

#include "General/Matc3.h"
#include "General/Vect3.h"
#include "shapegen/Figures/FigureAbsolute.h"

// A slab of the given thickness about a plane, in lattice coordinates:
// Plane(Thickness, NormalX, NormalY, NormalZ, PassingPointX, PassingPointY,
// PassingPointZ). Built once for the construction limits by painting balls
// of radius Thickness/2 at unit steps over the part of the plane that lies
// over the limits' x-y extent; only centres strictly inside the limits get a
// ball. A plane whose normal has no z component (or no length) paints
// nothing.
class Plane : public FigureAbsolute {
    FIGURE_REGISTRATION(Plane, ParamNumber)
public:
    enum { Thickness, NormalX, NormalY, NormalZ, PassingPointX, PassingPointY, PassingPointZ, ParamNumber };

    Plane();
    ~Plane() override;
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;

    // Sets n, p, the in-plane directions alpha and beta (alpha over the
    // vertical line through (p.x, maxx.y), beta over the one through
    // (maxx.x, p.y)) and tr, whose columns are alpha, beta, n. False when the
    // directions are not finite (a vertical or degenerate plane).
    bool Prebuild(const Vect3<double>& minn, const Vect3<double>& maxx);

    const Vect3<double>& GetNormal() const { return n; }
    const Vect3<double>& GetAlpha() const { return alpha; }
    const Vect3<double>& GetBeta() const { return beta; }

protected:
    Vect3<double> n;
    Vect3<double> p;
    Vect3<double> alpha;
    Vect3<double> beta;
    double ad;
    double bd;
    Matc3<double> tr;
};

#endif
