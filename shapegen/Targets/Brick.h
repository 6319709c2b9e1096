#ifndef SHAPEGEN_TARGETS_BRICK_H
#define SHAPEGEN_TARGETS_BRICK_H

#include "General/Axis.h"
#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"

// Brick(o,X,Y,Z,T): the rectangular brick of edges X, Y, Z centred on its
// origin. T = 0 (half below 0.001) gives the solid brick; otherwise hollow
// walls of thickness T centred on the nominal faces.
class Brick : public FigureOriented {
    FIGURE_REGISTRATION(Brick, ParamNumber)
public:
    enum { XLength, YLength, ZLength, Thickness, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    // A solid uncut brick in any placement: each own coordinate is monotone
    // along a row and the test keeps an interval of each (Box and OpenBox
    // are this brick when they have no wall).
    bool ConvexAlongRows() const override;
    // |x| <= a, |y| <= b, |z| <= c, leaving out the condition on axis skip
    // (AxisEnd tests all three).
    static bool IsPointInside2(const Vect3<double>& p, double a, double b, double c, Axis skip);

protected:
    // Half the thickness and half the three edges.
    struct Halves {
        double d, e, f, g;
    };
    Halves GetHalves() const;
    // The point is within the outer faces (the nominal ones moved out by d).
    static bool Outer(const Vect3<double>& p, const Halves& h);
};

#endif
