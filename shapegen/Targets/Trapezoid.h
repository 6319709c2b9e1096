#ifndef SHAPEGEN_TARGETS_TRAPEZOID_H
#define SHAPEGEN_TARGETS_TRAPEZOID_H

#include "shapegen/Targets/PolygonPrism.h"

// Trapezoid(o,H,D,L,U): the prism of height H over the trapezoid centred on
// the origin whose lower edge (at y = -D/2) has length L and whose upper
// edge (at y = D/2) has length U: D is the distance between the two parallel
// edges.
class Trapezoid : public PolygonPrism {
    FIGURE_REGISTRATION(Trapezoid, ParamNumber)
public:
    enum { Height, LengthOfParallelEdge, LengthOfInclinedEdge, EdgesDistance, ParamNumber };

    // The plain parameter list: these parameters are no outline coordinates.
    const char* ProcessParam(const char* text) override { return Prism::ProcessParam(text); }
    void Vertices() override;
};

#endif
