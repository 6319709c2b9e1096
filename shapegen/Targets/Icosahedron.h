#ifndef SHAPEGEN_TARGETS_ICOSAHEDRON_H
#define SHAPEGEN_TARGETS_ICOSAHEDRON_H

#include "General/Vect3.h"
#include "shapegen/Targets/PlatoBody.h"
#include "shapegen/Targets/Polyhedron.h"

// Icosahedron(o,E): the regular icosahedron of edge E centred on its origin,
// with vertices on its own z axis at the circumradius E/1.0514622 (the faces
// lie at the inradius 0.7558 E).
class Icosahedron : public Polyhedron, public PlatoBody {
    FIGURE_REGISTRATION(Icosahedron, ParamNumber)
public:
    enum { EdgeLength = PlatoBody::EdgeLength, ParamNumber = PlatoBody::ParamNumber };

    bool IsPointInside(const Vect3<short int>& p) override { return BehindFacePlanes(p); }
    // The vertices and face normals of the solid from its tables, and a point
    // on each face plane.
    void VerticesAndNormals() override;
};

#endif
