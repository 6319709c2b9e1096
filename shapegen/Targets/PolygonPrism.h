#ifndef SHAPEGEN_TARGETS_POLYGONPRISM_H
#define SHAPEGEN_TARGETS_POLYGONPRISM_H

#include "shapegen/Targets/OutlineBands.h"
#include "shapegen/Targets/Prism.h"

// PolygonPrism(o,H,x1,y1,x2,y2,...): the prism of height H over the polygon
// given point by point in its own x-y plane. The coordinates must come in
// pairs (otherwise the text fails with a message); a long list may come from
// a file of numbers named in place of them: PolygonPrism(z,10,outline.txt).
class PolygonPrism : public Prism {
    FIGURE_REGISTRATION_OPEN(PolygonPrism, ParamNumber)
public:
    enum { Height, FirstPointX, ParamNumber };

    // The parameter list, then the pairing of the coordinates.
    const char* ProcessParam(const char* text) override;
    double GetHeight() const override { return param[Height]; }
    void Vertices() override;
    // The outline's test through its bands when it is long.
    bool IsPointInside(const Vect3<double>& p) const override;

private:
    OutlineBands bands;
};

#endif
