#ifndef SHAPEGEN_TARGETS_DODECAHEDRON_H
#define SHAPEGEN_TARGETS_DODECAHEDRON_H

#include "General/Vect3.h"
#include "shapegen/Targets/PlatoBody.h"
#include "shapegen/Targets/Polyhedron.h"

// Dodecahedron(o,E): the regular dodecahedron of edge E centred on its
// origin, with a face parallel to its own x-y plane on top and bottom (at the
// inradius 1.1135 E).
class Dodecahedron : public Polyhedron, public PlatoBody {
    FIGURE_REGISTRATION(Dodecahedron, ParamNumber)
public:
    enum { EdgeLength = PlatoBody::EdgeLength, ParamNumber = PlatoBody::ParamNumber };

    bool IsPointInside(const Vect3<short int>& p) override { return BehindFacePlanes(p); }
    // The vertices and face normals of the solid from its tables, and a point
    // on each face plane.
    void VerticesAndNormals() override;
};

#endif
