#ifndef SHAPEGEN_TARGETS_LENS_H
#define SHAPEGEN_TARGETS_LENS_H

#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"

// A lens about the own z axis: the cylinder of radius Radius, bounded below
// by a spherical face of radius FirstCurvatureRadius whose rim lies at
// z = 0 and above by one of radius LastCurvatureRadius. A radius of 0 is a
// flat face (z >= 0 below, z <= Thickness above); the signs follow optics
// along +z: a positive radius has its centre of curvature above the face,
// so a biconvex lens has a positive first and a negative last radius. With
// a curved first face the upper face is raised by delta: R1 - c1 for
// R1 > 0, c1 - R1 for R1 < 0, where c1 = sqrt(R1^2 - Radius^2); its rim lies
// at Thickness + delta. A curvature radius smaller in magnitude than Radius
// sets no condition for its face.
class Lens : public FigureOriented {
    FIGURE_REGISTRATION(Lens, ParamNumber)
public:
    enum { Radius, FirstCurvatureRadius, LastCurvatureRadius, Thickness, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    // The cylinder's square, and along z what the two faces leave: a face
    // inside its sphere bounds z on both sides, a flat face on one, a face
    // outside its sphere (or one without a condition) not at all. None when
    // z is left unbounded.
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;

private:
    // The centre heights of the two faces' spheres, c1 (0 for a flat lower
    // face) and h2, and the rise delta of the upper face; NaN where a
    // curvature radius is below Radius.
    void FaceCentres(double& c1, double& delta, double& h2) const;
};

#endif
