#ifndef SHAPEGEN_TARGETS_STARLIKEPYRAMID_H
#define SHAPEGEN_TARGETS_STARLIKEPYRAMID_H

#include "shapegen/Targets/Pyramid.h"
#include "shapegen/Targets/StarlikePrism.h"

// StarlikePyramid(o,N,H,A,B,M): the pyramid over the star outline of
// StarlikePrism.
class StarlikePyramid : public Tapered<StarlikePrism> {
    FIGURE_REGISTRATION(StarlikePyramid, ParamNumber)
};

#endif
