/*
 * Places the twenty corners on a sphere as four rings of five, then passes two index tables to
 * FromTables. The tables count corners in the order the rings are filled, 0 to 4 at the top and 15
 * to 19 at the bottom, so neither can change alone.
 */
#include "shapegen/Targets/Dodecahedron.h"

#include <cmath>

#include "General/Definitions.h"

REGISTER_FIGURE(Dodecahedron)

namespace {

// Three corners of each pentagon.
const Polyhedron::FaceEntry dodecahedronFaces[] = {
    {{1, 0, 2}, 0},    {{6, 0, 1}, 1},    {{7, 1, 2}, 2},    {{8, 2, 3}, 3},    {{9, 3, 4}, 4},     {{4, 0, 5}, 5},
    {{16, 15, 11}, 6}, {{17, 16, 12}, 7}, {{18, 17, 13}, 8}, {{19, 18, 14}, 9}, {{15, 19, 10}, 10}, {{17, 15, 16}, 11},
};
// The vertex each face plane passes through, by normal index.
const int dodecahedronPlaneVertex[] = {0, 0, 1, 2, 3, 4, 15, 16, 17, 18, 19, 15};

} // namespace

void Dodecahedron::VerticesAndNormals()
{
    // A side of the top ring is 2 R cos(pa) sin(36 degrees) = 0.7136 R, which must equal the edge.
    const double R = param[EdgeLength] / 0.713644;
    const double pa = 52.6226359 / Degrad, pb = 10.81231754 / Degrad;
    const double step = 72 / Degrad, half = 36 / Degrad;
    vert3d.assign(20, Vect3<double>(0, 0, 0));
    for (int i = 0; i < 5; ++i) {
        const double t = i * step, u = i * step + half;
        vert3d[i] = Vect3<double>(std::cos(t) * std::cos(pa), std::sin(t) * std::cos(pa), std::sin(pa)) * R;
        vert3d[5 + i] = Vect3<double>(std::cos(t) * std::cos(pb), std::sin(t) * std::cos(pb), std::sin(pb)) * R;
        vert3d[10 + i] = Vect3<double>(std::cos(u) * std::cos(pb), std::sin(u) * std::cos(pb), -std::sin(pb)) * R;
        // The half step sets these corners opposite the top ones: corner 17, at 180 degrees, faces
        // corner 0.
        vert3d[15 + i] = Vect3<double>(std::cos(u) * std::cos(pa), std::sin(u) * std::cos(pa), -std::sin(pa)) * R;
    }
    FromTables(dodecahedronFaces, dodecahedronPlaneVertex);
}
