#ifndef SHAPEGEN_TARGETS_OCTAHEDRON_H
#define SHAPEGEN_TARGETS_OCTAHEDRON_H

#include "shapegen/Targets/RegularPolyhedron.h"

// Octahedron(o,E): the regular octahedron of edge E centred on its origin,
// its vertices on the axes at E/sqrt(2). Its faces are pushed out to the
// planes |x| + |y| + |z| = 3d with d = (trunc(E sqrt 2) + 1)/6, a little
// outside the exact ones, so that the lattice points of the corners count.
class Octahedron : public RegularPolyhedron {
    FIGURE_REGISTRATION(Octahedron, ParamNumber)
public:
    // The vertices and face normals of the solid from its tables, and a point
    // on each face plane.
    void VerticesAndNormals() override;
};

#endif
