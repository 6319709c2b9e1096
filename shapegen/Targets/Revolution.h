#ifndef SHAPEGEN_TARGETS_REVOLUTION_H
#define SHAPEGEN_TARGETS_REVOLUTION_H

#include <vector>

#include "General/Vect2.h"
#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"
#include "shapegen/Targets/OutlineBands.h"

// Revolution(o,S,rho1,z1,rho2,z2,...): the body of revolution about its own
// z axis of the closed contour through the points (rho_i, z_i) in the
// rho-z half-plane (rho >= 0), every coordinate multiplied by S. The last
// point joins the first. A point (x, y, z) is inside when (sqrt(x^2 + y^2),
// z) is inside the contour by the crossing rule of PolygonPrism's outline
// (a point on a right or upper edge is inside); a point on the axis where
// the contour runs along it is inside. The pairs may come from a file of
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
    std::vector<Vect2<double>> mirror;  // (-rho, z): decides the points on the axis
    OutlineBands bands;                 // of a long contour
    double rhoMax = 0, zMin = 0, zMax = 0;
};

#endif
