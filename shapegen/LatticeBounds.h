#ifndef SHAPEGEN_LATTICEBOUNDS_H
#define SHAPEGEN_LATTICEBOUNDS_H

#include <algorithm>
#include <cmath>

#include "General/Vect3.h"

// A box of lattice points, both corners included, proven to hold every point
// that a figure, an expression or a target can accept; or unbounded, when
// only the construction limits bound it (a negated figure, a plane, a
// formula). A bounded box with lo > hi on some axis holds no point.
//
// Lattice points are 16-bit values, so a box never reaches beyond
// +-LatticeReach: a wider extent is cut there without losing a point.
struct LatticeBounds {
    static constexpr int LatticeReach = 40000;

    bool bounded;
    Vect3<int> lo, hi;

    LatticeBounds() : bounded(false), lo(0, 0, 0), hi(0, 0, 0) {}
    static LatticeBounds Unbounded() { return LatticeBounds(); }
    static LatticeBounds Box(const Vect3<int>& l, const Vect3<int>& h)
    {
        LatticeBounds b;
        b.bounded = true;
        b.lo = l;
        b.hi = h;
        return b;
    }
    static LatticeBounds Empty() { return Box(Vect3<int>(1, 1, 1), Vect3<int>(0, 0, 0)); }
    // The lattice points of the real box [l, h]; unbounded when a value is
    // not a number.
    static LatticeBounds Around(const Vect3<double>& l, const Vect3<double>& h)
    {
        LatticeBounds b = Box(Vect3<int>(0, 0, 0), Vect3<int>(0, 0, 0));
        for (size_t k = 0; k < 3; ++k) {
            if (std::isnan(l.data[k]) || std::isnan(h.data[k])) return Unbounded();
            b.lo.data[k] = Clamp(std::ceil(l.data[k]));
            b.hi.data[k] = Clamp(std::floor(h.data[k]));
        }
        return b;
    }

    bool IsEmpty() const
    {
        return bounded && (lo.data[0] > hi.data[0] || lo.data[1] > hi.data[1] || lo.data[2] > hi.data[2]);
    }
    bool Contains(int x, int y, int z) const
    {
        return !bounded || (lo.data[0] <= x && x <= hi.data[0] && lo.data[1] <= y && y <= hi.data[1] &&
                            lo.data[2] <= z && z <= hi.data[2]);
    }
    // Points in both (AND).
    LatticeBounds Intersect(const LatticeBounds& o) const
    {
        if (!bounded) return o;
        if (!o.bounded) return *this;
        LatticeBounds b = *this;
        for (size_t k = 0; k < 3; ++k) {
            b.lo.data[k] = std::max(lo.data[k], o.lo.data[k]);
            b.hi.data[k] = std::min(hi.data[k], o.hi.data[k]);
        }
        return b.IsEmpty() ? Empty() : b;
    }
    // Points in either (OR).
    LatticeBounds Join(const LatticeBounds& o) const
    {
        if (!bounded || !o.bounded) return Unbounded();
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        LatticeBounds b = *this;
        for (size_t k = 0; k < 3; ++k) {
            b.lo.data[k] = std::min(lo.data[k], o.lo.data[k]);
            b.hi.data[k] = std::max(hi.data[k], o.hi.data[k]);
        }
        return b;
    }

    static int Clamp(double v)
    {
        if (v <= -LatticeReach) return -LatticeReach;
        if (v >= LatticeReach) return LatticeReach;
        return static_cast<int>(v);
    }
};

#endif
