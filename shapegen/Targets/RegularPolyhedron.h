#ifndef SHAPEGEN_TARGETS_REGULARPOLYHEDRON_H
#define SHAPEGEN_TARGETS_REGULARPOLYHEDRON_H

#include <cmath>
#include <cstddef>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/Targets/PlatoBody.h"
#include "shapegen/Targets/Polyhedron.h"

// A regular solid generated from its tables rather than read from a file
// (Octahedron, Dodecahedron, Icosahedron): one parameter, the edge length,
// and a point is inside when it lies behind every face plane.
class RegularPolyhedron : public Polyhedron, public PlatoBody {
public:
    enum { EdgeLength = PlatoBody::EdgeLength, ParamNumber = PlatoBody::ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override { return BehindFacePlanes(p); }
    // The planes of BehindFacePlanes; none for an edge that is not a
    // positive number (the tables are then not a body).
    bool FacePlanes(std::vector<Vect3<double>>& normal, std::vector<Vect3<double>>& point) const override
    {
        const double edge = param[EdgeLength];
        if (!(edge > 0 && std::isfinite(edge))) return false;
        normal = norm3d;
        point = planeP;
        return true;
    }

protected:
    // The face tables of the solid: norm3d from faces over vert3d, and as
    // planeP[k] the vertex planeVertex[k] of each plane.
    template <size_t F, size_t P> void FromTables(const FaceEntry (&faceTable)[F], const int (&planeVertex)[P])
    {
        NormalsFromFaces(faceTable, F);
        planeP.clear();
        for (int r : planeVertex) planeP.push_back(vert3d[static_cast<size_t>(r)]);
    }
};

#endif
