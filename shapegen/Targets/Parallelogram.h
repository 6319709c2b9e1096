#ifndef SHAPEGEN_TARGETS_PARALLELOGRAM_H
#define SHAPEGEN_TARGETS_PARALLELOGRAM_H

#include "shapegen/Targets/PolygonPrism.h"

// Parallelogram(o,H,P,L,D): the prism of height H over the parallelogram
// centred on the origin whose two edges parallel to the x axis have length P
// and lie D apart, and whose two slanted edges have length L (L >= D; with
// L < D no point is inside).
class Parallelogram : public PolygonPrism {
    FIGURE_REGISTRATION(Parallelogram, ParamNumber)
public:
    enum { Height, LengthOfParallelEdge, LengthOfInclinedEdge, EdgesDistance, ParamNumber };

    // The plain parameter list: these parameters are no outline coordinates.
    const char* ProcessParam(const char* text) override { return Prism::ProcessParam(text); }
    void Vertices() override;
};

#endif
