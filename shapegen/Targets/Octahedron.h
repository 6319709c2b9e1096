#ifndef SHAPEGEN_TARGETS_OCTAHEDRON_H
#define SHAPEGEN_TARGETS_OCTAHEDRON_H

#include "General/Vect3.h"
#include "shapegen/Targets/PlatoBody.h"
#include "shapegen/Targets/Polyhedron.h"

// Octahedron(o,E): the regular octahedron of edge E centred on its origin,
// its vertices on the axes at E/sqrt(2). Its faces are pushed out to the
// planes |x| + |y| + |z| = 3d with d = (trunc(E sqrt 2) + 1)/6, a little
// outside the exact ones, so that the lattice points of the corners count.
class Octahedron : public Polyhedron, public PlatoBody {
    FIGURE_REGISTRATION(Octahedron, ParamNumber)
public:
    enum { EdgeLength = PlatoBody::EdgeLength, ParamNumber = PlatoBody::ParamNumber };

    bool IsPointInside(const Vect3<short int>& p) override { return BehindFacePlanes(p); }
    // The vertices and face normals of the solid from its tables, and a point
    // on each face plane.
    void VerticesAndNormals() override;
};

#endif
