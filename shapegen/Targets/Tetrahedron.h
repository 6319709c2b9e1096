#ifndef SHAPEGEN_TARGETS_TETRAHEDRON_H
#define SHAPEGEN_TARGETS_TETRAHEDRON_H

#include "shapegen/Targets/PlatoBody.h"
#include "shapegen/Targets/Pyramid.h"

// Tetrahedron(o,E): the pyramid standing on its origin over the triangle of
// circumradius E with a corner on the positive x axis, of the height
// E sqrt(2/3) of a regular tetrahedron of edge E (so its base edge is
// E sqrt(3)). Inclinable like every pyramid.
class Tetrahedron : public Pyramid, public PlatoBody {
    FIGURE_REGISTRATION(Tetrahedron, ParamNumber)
public:
    enum { EdgeLength = PlatoBody::EdgeLength, ParamNumber = PlatoBody::ParamNumber };

    double GetHeight() const override { return param[EdgeLength] * 0.816496580927726; }
    void Vertices() override;
};

#endif
