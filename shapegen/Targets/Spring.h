#ifndef SHAPEGEN_TARGETS_SPRING_H
#define SHAPEGEN_TARGETS_SPRING_H

#include "General/Vect3.h"
#include "shapegen/Targets/Prism.h"

// A helical spring about the own z axis: Spring(o, Height,
// BasementMajorSemiaxis, BasementMinorSemiaxis, NumberOfWinds, Radius). Its
// wire of radius Radius winds NumberOfWinds times round the ellipse of the
// two semiaxes while rising from z = 0 to Height (pitch Height /
// NumberOfWinds); the solid is cut to 0 <= z < Height. For equal semiaxes
// the wire is round; for unequal ones its cross-section follows the
// ellipse. An inclinator {dx,dy} shears the spring like a prism of that
// height.
//
// A point at azimuth phi is inside when it is near enough to the helix
// point of one of the turns i = 0 ... trunc(NumberOfWinds) at that
// azimuth; all of them lie above one another, so only the turns next to
// the point's height are asked. A number of winds that is not positive and
// finite (or beyond 2^52) makes the spring empty.
class Spring : public Prism {
    FIGURE_REGISTRATION(Spring, ParamNumber)
public:
    enum { Height, BasementMajorSemiaxis, BasementMinorSemiaxis, NumberOfWinds, Radius, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    double GetHeight() const override { return param[Height]; }
    // The spring has no outline.
    void Vertices() override;
};

#endif
