/*
 * Computes the twelve vertices for the edge length, then passes the face and plane tables to
 * FromTables. The tables address vertices by position, so the order in which vert3d is filled must
 * match them.
 */
#include "shapegen/Targets/Icosahedron.h"

#include <cmath>

#include "General/Definitions.h"

REGISTER_FIGURE(Icosahedron)

namespace {

// Each row holds three vertex indices, then the normal's index. Rows are not in normal order: the
// seventh has normal 7, not 6.
const Polyhedron::FaceEntry icosahedronFaces[] = {
    {{2, 0, 1}, 0},   {{3, 0, 2}, 1},   {{4, 0, 3}, 2},   {{5, 0, 4}, 3},    {{1, 0, 5}, 4},
    {{1, 5, 6}, 5},   {{1, 7, 2}, 7},   {{2, 8, 3}, 9},   {{3, 9, 4}, 11},   {{4, 10, 5}, 13},
    {{7, 1, 6}, 6},   {{8, 2, 7}, 8},   {{9, 3, 8}, 10},  {{10, 4, 9}, 12},  {{6, 5, 10}, 14},
    {{6, 11, 7}, 15}, {{7, 11, 8}, 16}, {{8, 11, 9}, 17}, {{9, 11, 10}, 18}, {{10, 11, 6}, 19},
};
// The vertex each face plane passes through, by normal index.
const int icosahedronPlaneVertex[] = {0, 0, 0, 0, 0, 5, 6, 7, 8, 8, 9, 9, 9, 10, 10, 11, 11, 11, 11, 11};

} // namespace

void Icosahedron::VerticesAndNormals()
{
    const double R = param[EdgeLength] / 1.0514622;
    // Cosine and sine of atan(1/2), the elevation of the two rings.
    const double c = 0.8944271909999159, s = 0.4472135954999579;
    const double step = 72 / Degrad, half = 36 / Degrad;
    vert3d.assign(12, Vect3<double>(0, 0, 0));
    vert3d[0] = Vect3<double>(0, 0, R);
    for (int i = 0; i < 5; ++i) {
        // The lower ring is turned by half a step, so vertex 6 sits midway between 1 and 5, as
        // face {1, 5, 6} needs.
        const double t = i * step, u = i * step - half;
        vert3d[1 + i] = Vect3<double>(c * std::cos(t), -c * std::sin(t), s) * R;
        vert3d[6 + i] = Vect3<double>(c * std::cos(u), -c * std::sin(u), -s) * R;
    }
    vert3d[11] = Vect3<double>(0, 0, -R);
    FromTables(icosahedronFaces, icosahedronPlaneVertex);
}
