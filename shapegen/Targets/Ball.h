#ifndef SHAPEGEN_TARGETS_BALL_H
#define SHAPEGEN_TARGETS_BALL_H

#include "General/Vect3.h"
#include "shapegen/Targets/Ellipsoid.h"

// Ball(o,R,T): the ball of radius R about its origin, the points with
// x^2 + y^2 + z^2 <= R^2. T = 0 (below 0.0001) gives the solid ball;
// otherwise a shell reaching T beyond and T inside the sphere of radius R,
// as Ellipsoid(o,R,R,R,T).
class Ball : public Ellipsoid {
    FIGURE_REGISTRATION(Ball, ParamNumber)
public:
    enum { Radius, Thickness, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    bool RowSpan(int x, int y, int& z0, int& z1) const override;
    // Solid and uncut: without rotation, or under the centre rule (a row
    // meets a ball in one segment).
    bool ConvexAlongRows() const override;
    bool RowRunGuess(int x, int y, int& z0, int& z1) const override;
};

#endif
