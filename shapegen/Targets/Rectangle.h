#ifndef SHAPEGEN_TARGETS_RECTANGLE_H
#define SHAPEGEN_TARGETS_RECTANGLE_H

#include "shapegen/Targets/Parallelogram.h"

// Rectangle(o,H,A,B): the prism of height H over the rectangle of edges A
// (along x) and B (along y) centred on the origin. With its edges on lattice
// lines it covers A x B lattice columns: the right and upper edges are
// inside, the left and lower ones outside.
class Rectangle : public Parallelogram {
    FIGURE_REGISTRATION(Rectangle, ParamNumber)
public:
    enum { Height, LengthOfParallelEdge, LengthOfAnotherEdge, ParamNumber };

    void Vertices() override;
};

#endif
