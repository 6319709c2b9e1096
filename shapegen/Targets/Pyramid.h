#ifndef SHAPEGEN_TARGETS_PYRAMID_H
#define SHAPEGEN_TARGETS_PYRAMID_H

#include "General/Vect3.h"
#include "shapegen/Targets/Prism.h"

// The pyramid over the outline of a prism figure Base: the same parameters
// and outline, shrunk linearly from the base at z = 0 to its apex at z = H
// (at height z the outline is scaled by 1 - z/H, and 0 <= z < H). Each
// pyramid is the tapered form of its prism, so only the column test differs.
template <class Base> class Tapered : public Base {
public:
    bool IsPointInside(const Vect3<double>& p) const override
    {
        return InsideOutline(this->vert2d, p, this->GetHeight(), true);
    }
};

// Pyramid(o,N,H,A,B,M): the outline of Prism (N points on the ellipse of
// semiaxes A, B) tapered to its apex at z = H. M has no effect here. An
// inclinator {dx,dy} moves the apex by (dx, dy).
class Pyramid : public Tapered<Prism> {
    FIGURE_REGISTRATION(Pyramid, ParamNumber)
};

#endif
