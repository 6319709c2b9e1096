#ifndef SHAPEGEN_TARGETS_TORUSKNOT_H
#define SHAPEGEN_TARGETS_TORUSKNOT_H

#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"

// A tube along the (p, q) torus knot about the own z axis: TorusKnot(o,
// MainRadius, SecondaryRadius, TubeRadius, LongitudeWinds,
// MeridionalWinds). The knot lies on the torus of main radius R and
// secondary radius r: it winds p = LongitudeWinds times about the z axis
// and q = MeridionalWinds times through the hole. At azimuth phi its p
// strands sit at the angles psi_i = (q phi + 2 pi i) / p, i = 0 ... p - 1,
// round the torus' tube; a point is inside when it is nearer than
// TubeRadius (strictly) to one of them. The point and the strands at its
// azimuth lie in one half-plane through the axis, so only the strands next
// to the point's own angle round the tube are asked. A p that is not
// positive, or too large to count strands, makes the figure empty.
class TorusKnot : public FigureOriented {
    FIGURE_REGISTRATION(TorusKnot, ParamNumber)
public:
    enum { MainRadius, SecondaryRadius, TubeRadius, LongitudeWinds, MeridionalWinds, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
};

#endif
