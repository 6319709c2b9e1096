#ifndef SHAPEGEN_TARGETS_OUTLINEBANDS_H
#define SHAPEGEN_TARGETS_OUTLINEBANDS_H

#include <cstdint>
#include <vector>

#include "General/Vect2.h"

// The crossing test of a long polygon outline (pnpoly with the scale 1) at a
// cost that does not grow with its points: the outline's y range is cut into
// bands, each listing the edges whose y range meets it. An edge can change
// the parity at height y only when y lies in its y range, so the edges of
// y's band decide the point, each asked as pnpoly asks it: the answer is
// pnpoly's to the bit.
class OutlineBands {
public:
    // Builds the bands of the closed outline vert (the last point joins the
    // first).
    void Build(const std::vector<Vect2<double>>& vert);
    void Clear();
    bool Empty() const { return bands == 0; }
    // Whether (x, y) is inside by the crossing rule.
    bool Inside(double x, double y) const;

private:
    size_t Band(double y) const;

    std::vector<Vect2<double>> corner; // the outline, closed: corner[i], corner[i + 1]
    std::vector<std::uint32_t> start;  // band b's edges are edges[start[b] .. start[b + 1])
    std::vector<std::uint32_t> edges;  // the first corner of each edge
    double low = 0, step = 1;
    size_t bands = 0;
};

#endif
