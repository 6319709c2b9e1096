/*
 * Places six vertices on the axes, derives the normals from them, then sets one plane point per
 * normal. The order matters: NormalsFromFaces reads vert3d, and planeP must run parallel to
 * norm3d.
 */
#include "shapegen/Targets/Octahedron.h"

#include <cmath>

REGISTER_FIGURE(Octahedron)

namespace {

const Polyhedron::FaceEntry octahedronFaces[] = {
    {{1, 0, 2}, 0}, {{2, 0, 3}, 1}, {{3, 0, 4}, 2}, {{4, 0, 1}, 3},
    {{2, 5, 1}, 4}, {{3, 5, 2}, 5}, {{4, 5, 3}, 6}, {{1, 5, 4}, 7},
};

double Sign(double v) { return v > 0 ? 1.0 : -1.0; }

} // namespace

void Octahedron::VerticesAndNormals()
{
    const double root2 = 1.4142135623730951;
    const double e = param[EdgeLength], a = e / root2;
    vert3d = {Vect3<double>(0, 0, a),  Vect3<double>(a, 0, 0),  Vect3<double>(0, a, 0),
              Vect3<double>(-a, 0, 0), Vect3<double>(0, -a, 0), Vect3<double>(0, 0, -a)};
    NormalsFromFaces(octahedronFaces, sizeof(octahedronFaces) / sizeof(octahedronFaces[0]));
    // Each face plane through d times the signs of its normal.
    const double d = (std::trunc(e * root2) + 1) / 6;
    planeP.clear();
    for (const Vect3<double>& n : norm3d) planeP.push_back(Vect3<double>(Sign(n[0]), Sign(n[1]), Sign(n[2])) * d);
}
