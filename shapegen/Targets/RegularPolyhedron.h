#ifndef SHAPEGEN_TARGETS_REGULARPOLYHEDRON_H
#define SHAPEGEN_TARGETS_REGULARPOLYHEDRON_H

#include <cmath>
#include <cstddef>

#include "General/Vect3.h"
#include "shapegen/Targets/PlatoBody.h"
#include "shapegen/Targets/Polyhedron.h"

// A regular solid generated from its tables rather than read from a file
// (Octahedron, Dodecahedron, Icosahedron): one parameter, the edge length,
// and a point is inside when it lies behind every face plane.
class RegularPolyhedron : public Polyhedron, public PlatoBody {
public:
    enum { EdgeLength = PlatoBody::EdgeLength, ParamNumber = PlatoBody::ParamNumber };

    bool IsPointInside(const Vect3<int>& p) const override { return BehindFacePlanes(p); }
    // The box of the vertices (with room for the rounding of the face
    // planes), for a solid of positive edge whose face normals are all
    // there; none otherwise.
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override
    {
        const double edge = param[EdgeLength];
        if (!(edge > 0 && std::isfinite(edge)) || vert3d.empty() || norm3d.empty()) return false;
        for (const Vect3<double>& n : norm3d)
            if (!(std::isfinite(n.ModSquared()) && n.ModSquared() > 0)) return false;
        lo = hi = vert3d[0];
        for (const Vect3<double>& v : vert3d) {
            lo.Min(v);
            hi.Max(v);
        }
        const double room = 1e-6 * (1.0 + edge);
        lo -= Vect3<double>(room, room, room);
        hi += Vect3<double>(room, room, room);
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
