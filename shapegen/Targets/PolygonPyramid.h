#ifndef SHAPEGEN_TARGETS_POLYGONPYRAMID_H
#define SHAPEGEN_TARGETS_POLYGONPYRAMID_H

#include "shapegen/Targets/PolygonPrism.h"
#include "shapegen/Targets/Pyramid.h"

// PolygonPyramid(o,H,x1,y1,x2,y2,...): the pyramid of height H, apex at
// z = H, over the polygon given point by point (as for PolygonPrism).
class PolygonPyramid : public Tapered<PolygonPrism> {
    FIGURE_REGISTRATION_OPEN(PolygonPyramid, ParamNumber)
};

#endif
