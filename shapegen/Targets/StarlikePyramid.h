#ifndef SHAPEGEN_TARGETS_STARLIKEPYRAMID_H
#define SHAPEGEN_TARGETS_STARLIKEPYRAMID_H

#include "shapegen/Targets/Pyramid.h"

// StarlikePyramid(o,N,H,A,B,M): the pyramid over the star outline of
// StarlikePrism.
class StarlikePyramid : public Pyramid {
    FIGURE_REGISTRATION(StarlikePyramid, ParamNumber)
public:
    void Vertices() override;
};

#endif
