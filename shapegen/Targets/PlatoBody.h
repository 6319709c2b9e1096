#ifndef SHAPEGEN_TARGETS_PLATOBODY_H
#define SHAPEGEN_TARGETS_PLATOBODY_H

// What the regular solids (Cube, Tetrahedron, Octahedron, Dodecahedron,
// Icosahedron) share beside their figure base: one parameter, the edge
// length (for the cube its half edge), in lattice units.
class PlatoBody {
public:
    enum { EdgeLength = 0, ParamNumber = 1 };

    PlatoBody() : coff(1.0) {}
    virtual ~PlatoBody();

protected:
    // A scale factor kept for the solids; 1, and read by no operation.
    double coff;
};

#endif
