#ifndef SHAPEGEN_TARGETS_STARLIKEPRISM_H
#define SHAPEGEN_TARGETS_STARLIKEPRISM_H

#include "shapegen/Targets/Prism.h"

// StarlikePrism(o,N,H,A,B,M): the prism over a star. With M != 1 the outline
// has 2N points at the angles i 2pi/(2N), the odd-numbered ones pulled in
// (M < 1) or pushed out (M > 1) by the factor M; with M = 1 it is the
// outline of Prism.
class StarlikePrism : public Prism {
    FIGURE_REGISTRATION(StarlikePrism, ParamNumber)
public:
    void Vertices() override;
};

#endif
