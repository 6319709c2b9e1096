#ifndef MESHCONV_CLOSEDMESHCROSSINGS_H
#define MESHCONV_CLOSEDMESHCROSSINGS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "General/Vect3.h"

// Exact inside test for a closed triangle surface whose faces are
// consistently oriented (after joining vertices of equal coordinates, every
// directed edge appears once and its reverse once). For such a surface the
// solid angles seen from a point add up to 4*pi times its winding number, and
// the winding number is the signed count of the surface crossings of a line
// along x on one side of the point. The samples of a grid are classified row
// by row (a row is a line along x at one y and z of the grid); a row only
// meets the triangles whose y-z extent it passes through.
//
// Which triangles a row crosses is decided exactly: orientation tests whose
// rounded value is within its error bound are evaluated exactly, and a row
// through an edge or a vertex is taken as moved aside by an infinitely small
// amount, the same for all triangles (see OrientSign). What is left open
// is where the surface is met: a sample within the rounding bound of a
// crossing, and a sample next to an edge or a vertex that the row passes
// (closer than 1e-12 of the coordinates' size), where it may lie on the
// surface without a crossing near it, are reported undecided, for the caller
// to settle by the solid-angle sum.
class ClosedMeshCrossings {
public:
    enum SampleClass : unsigned char { SampleOutside = 0, SampleInside = 1, SampleUndecided = 2 };

    // Takes the vertex positions, the triangles as index triples into them
    // (three entries each) and the sorted sample coordinates along y and z.
    // False, keeping nothing, when the triangles do not form a closed,
    // consistently oriented surface or a position is not finite.
    bool Build(const std::vector<Vect3<double>>& positions, const std::vector<uint32_t>& triangles,
               const std::vector<double>& ys, const std::vector<double>& zs);

    // Classifies the samples xs (sorted) of the row at ys[iy], zs[iz] into
    // result (xs.size() entries). Uses only scratch space sized by Build or
    // by an earlier call for the same xs.
    void ClassifyRow(size_t iy, size_t iz, const std::vector<double>& xs, unsigned char* result);

    // Number of rows left undecided as a whole (which a closed surface never
    // causes), over all calls.
    size_t UndecidedRows() const { return undecidedRows; }

private:
    struct Triangle {
        double x[3], y[3], z[3];
        double slope; // bound of |dx/dy| + |dx/dz| over the plane; infinite when parallel to x
    };

    void MarkNearEdges(const Triangle& t, const double w[3], double qy, double qz, const std::vector<double>& xs,
                       unsigned char* result) const;

    std::vector<Triangle> tris;
    std::vector<uint32_t> rowStart; // per row (iz * ny + iy): first entry in rowTris
    std::vector<uint32_t> rowTris;  // triangles met by each row
    std::vector<double> ysRow, zsRow;
    std::vector<int> diff; // scratch: crossing signs by first sample beyond
    size_t ny = 0;
    size_t undecidedRows = 0;
};

#endif
