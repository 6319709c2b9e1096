#ifndef SHAPEGEN_TARGETS_REVOLUTION_H
#define SHAPEGEN_TARGETS_REVOLUTION_H

#include <vector>

#include "General/Vect2.h"
#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"

// Revolution(o,S,rho1,z1,rho2,z2,...): the body of revolution about its own
// z axis of the closed contour through the points (rho_i, z_i) in the
// rho-z half-plane (rho >= 0), every coordinate multiplied by S. The last
// point joins the first. A point (x, y, z) is inside when (sqrt(x^2 + y^2),
// z) is inside the contour by the crossing rule with the outer side open: a
// point on an edge that faces away from the axis (larger rho) or down is
// outside, one on an edge that faces the axis or up inside, so the axis where
// the contour runs along it belongs to the body and a site on the outer
// surface does not (as ADDA's axisymmetric shape). The pairs may come from a file of
// numbers named in place of them, one pair a line:
//   Revolution(z,8,contour.txt)
// Coordinates must come in pairs; fewer than three points give no body.
class Revolution : public FigureOriented {
    FIGURE_REGISTRATION_OPEN(Revolution, ParamNumber)
public:
    enum { Scale, FirstPointRho, FirstPointZ, ParamNumber };

    // The parameter list, then the pairing of the coordinates.
    const char* ProcessParam(const char* text) override;
    // The base's PostInit, then the scaled contour and its box.
    void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;

private:
    std::vector<Vect2<double>> contour; // scaled (rho, z)
    double rhoMax = 0, zMin = 0, zMax = 0;
};

#endif
