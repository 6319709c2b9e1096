#ifndef SHAPEGEN_TARGETS_PRISM_H
#define SHAPEGEN_TARGETS_PRISM_H

#include <cstddef>
#include <vector>

#include "General/Vect2.h"
#include "General/Vect3.h"
#include "shapegen/Figures/FigureOrientedInclinable.h"

// Prism(o,N,H,A,B,M): the straight prism of height H over the polygon of N
// vertices (A cos(i 2pi/N), B sin(i 2pi/N)), i = 0 ... N - 1, inscribed in the
// ellipse of semiaxes A, B. It stands on its own x-y plane and rises along
// its own z axis: 0 <= z < H. The multiplier M has no effect here (the star
// figures use it). N is truncated to an integer; N <= 0 gives no outline and
// an empty figure. An inclinator {dx,dy} displaces the top over the base.
//
// The prisms (and, through the same helpers, the pyramids) test a point by
// the scale of their outline at the point's height: 1 for a prism, 1 - z/H
// for a pyramid.
class Prism : public FigureOrientedInclinable {
    FIGURE_REGISTRATION(Prism, ParamNumber)
public:
    enum {
        NumberOfBasementVertices,
        Height,
        BasementMajorSemiaxis,
        BasementMinorSemiaxis,
        BasementMultiplier,
        ParamNumber
    };

    bool IsPointInside(const Vect3<double>& p) const override;
    // The outline's box (with the origin, toward which a pyramid tapers)
    // from z = 0 to the height.
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    double GetHeight() const override { return param[Height]; }
    void Vertices() override;
    // The base's PostInit, then the outline's box, found once (the row scan
    // asks OwnExtent per row).
    void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx) override;

private:
    Vect2<double> outlineLo{0.0, 0.0}, outlineHi{0.0, 0.0};
};

// Outline helpers shared by the prisms and pyramids.

// Appends the outline of n points (n truncated; nothing for n < 1 or
// n > 4096) on the ellipse of semiaxes a, b, starting on the positive x
// axis. When m != 1 the outline is a star of 2n points whose odd-numbered
// points are scaled by m.
void AppendRegularOutline(std::vector<Vect2<double>>& vert, double n, double a, double b, double m);
// Appends the points (param[i], param[i + 1]) for i = first, first + 2, ...
// while both exist.
void AppendPointOutline(std::vector<Vect2<double>>& vert, const std::vector<double>& param, size_t first);
// Whether the coordinates param[first ...] come in pairs; otherwise a message
// naming the figure, and false.
bool OutlineCoordinatesPaired(const char* figure, const std::vector<double>& param, size_t first);
// The scale of the outline at height z of a solid of height H: 1 for a prism,
// 1 - z/H for a pyramid (tapered). False when z is not within 0 <= z < H.
inline bool OutlineScale(double z, double H, bool tapered, double& scale)
{
    if (!(z >= 0.0 && z < H)) return false;
    scale = tapered ? 1.0 - z / H : 1.0;
    return true;
}
// The column test of an outline figure at point p.
inline bool InsideOutline(const std::vector<Vect2<double>>& vert, const Vect3<double>& p, double H, bool tapered)
{
    double scale;
    return OutlineScale(p[2], H, tapered, scale) && pnpoly(vert, Vect2<double>(p[0], p[1]), scale);
}
// The column test of an elliptic figure (cylinder, cone) at point p.
inline bool InsideEllipse(double a, double b, const Vect3<double>& p, double H, bool tapered)
{
    double scale;
    return OutlineScale(p[2], H, tapered, scale) && pnellipse(p[0], p[1], a, b, scale);
}

#endif
