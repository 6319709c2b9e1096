#ifndef SHAPEGEN_TARGETS_ICOSAHEDRON_H
#define SHAPEGEN_TARGETS_ICOSAHEDRON_H

#include "shapegen/Targets/RegularPolyhedron.h"

// Icosahedron(o,E): the regular icosahedron of edge E centred on its origin,
// with vertices on its own z axis at the circumradius E/1.0514622 (the faces
// lie at the inradius 0.7558 E).
class Icosahedron : public RegularPolyhedron {
    FIGURE_REGISTRATION(Icosahedron, ParamNumber)
public:
    // The vertices and face normals of the solid from its tables, and a point
    // on each face plane.
    void VerticesAndNormals() override;
};

#endif
