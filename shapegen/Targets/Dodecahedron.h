#ifndef SHAPEGEN_TARGETS_DODECAHEDRON_H
#define SHAPEGEN_TARGETS_DODECAHEDRON_H

#include "shapegen/Targets/RegularPolyhedron.h"

// Dodecahedron(o,E): the regular dodecahedron of edge E centred on its
// origin, with a face parallel to its own x-y plane on top and bottom (at the
// inradius 1.1135 E).
class Dodecahedron : public RegularPolyhedron {
    FIGURE_REGISTRATION(Dodecahedron, ParamNumber)
public:
    // The vertices and face normals of the solid from its tables, and a point
    // on each face plane.
    void VerticesAndNormals() override;
};

#endif
