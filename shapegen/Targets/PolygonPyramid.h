#ifndef SHAPEGEN_TARGETS_POLYGONPYRAMID_H
#define SHAPEGEN_TARGETS_POLYGONPYRAMID_H

#include "shapegen/Targets/Pyramid.h"

// PolygonPyramid(o,H,x1,y1,x2,y2,...): the pyramid of height H, apex at
// z = H, over the polygon given point by point (as for PolygonPrism).
class PolygonPyramid : public Pyramid {
    FIGURE_REGISTRATION(PolygonPyramid, ParamNumber)
public:
    enum { Height, FirstPointX, ParamNumber };

    // The parameter list, then the pairing of the coordinates.
    const char* ProcessParam(const char* text) override;
    double GetHeight() override { return param[Height]; }
    void Vertices() override;
};

#endif
