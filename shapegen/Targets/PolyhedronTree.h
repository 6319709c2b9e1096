#ifndef SHAPEGEN_TARGETS_POLYHEDRONTREE_H
#define SHAPEGEN_TARGETS_POLYHEDRONTREE_H

#include <cstdint>
#include <vector>

#include "General/Vect3.h"

// The point test of a polyhedron read from a file, behind every face plane,
// at a cost that does not grow with the faces: an octree over a box of the
// figure's own frame in which each cell keeps only the face planes that the
// cell straddles. A plane that every point of a cell satisfies is dropped
// from the cell; a plane that every point violates makes the cell outside.
// Both decisions leave a margin for rounding, so that a point gets exactly
// the answer of the test over all faces (Behind):
//     for every face i: (v - q) . n_i / |v - q| >= -1e-15,
// v the face's first corner, n_i its outward unit normal (a point on a
// corner passes).
class PolyhedronTree {
public:
    // One plane of the test: a corner of the face and its outward normal.
    struct Plane {
        Vect3<double> corner;
        Vect3<double> normal;
    };

    // Builds the tree over the box lo..hi for the given planes; a point
    // outside the box is tested against every plane.
    void Build(const std::vector<Plane>& planes, const Vect3<double>& lo, const Vect3<double>& hi);
    void Clear();
    bool Empty() const { return nodes.empty(); }

    // Whether q lies behind or on every plane (the test above).
    bool Inside(const Vect3<double>& q) const;
    // The test over the planes listed by index, or over all of them.
    static bool Behind(const Plane& plane, const Vect3<double>& q);

    // Most nodes the tree may have (about 40 bytes each); a cell at the
    // limit keeps its planes.
    static const size_t MaxNodes = 1 << 20;
    // A cell keeps this many planes or fewer without being divided.
    static const size_t LeafPlanes = 6;

private:
    enum State : std::int32_t { Out = -1, In = -2, List = -3 };
    struct Node {
        std::int32_t child;         // first of eight children, or a State for a leaf
        std::uint32_t first, count; // the leaf's planes in `listed`
    };
    // Narrows planes to those the cell lo..hi straddles: Out when one of
    // them excludes the whole cell, In when none is left, else List.
    State Straddled(const Vect3<double>& lo, const Vect3<double>& hi, std::vector<std::uint32_t>& planes) const;

    std::vector<Plane> all;
    // For a point outside the box: of each of the 26 directions to the
    // box's neighbours, the plane whose normal leans furthest that way, asked
    // first (a point far out is rejected by one of them).
    std::vector<std::uint32_t> outward;
    std::vector<Node> nodes;
    std::vector<std::uint32_t> listed;
    Vect3<double> rootLo, rootHi;
};

#endif
