#ifndef SHAPEGEN_TARGETS_ELLIPSOID_H
#define SHAPEGEN_TARGETS_ELLIPSOID_H

#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"

// Ellipsoid(o,A,B,C,T): the ellipsoid with semiaxes A, B, C along its own
// x, y, z axes, centred on its origin. T = 0 (below 0.0001) gives the solid
// ellipsoid; otherwise a shell reaching T beyond and T inside the nominal
// surface.
class Ellipsoid : public FigureOriented {
    FIGURE_REGISTRATION(Ellipsoid, ParamNumber)
public:
    enum { XSemiaxis, YSemiaxis, ZSemiaxis, Thickness, ParamNumber };

    bool IsPointInside(const Vect3<double>& p) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    // The row clipped to the ellipsoid widened for the truncation.
    bool RowSpan(int x, int y, int& z0, int& z1) const override;
    // A solid uncut ellipsoid without rotation: along a row only one own
    // coordinate t changes, monotonically, and the test is monotone in |t|.
    bool ConvexAlongRows() const override;
    // Without rotation: the row's one varying own coordinate solved from the
    // two that stay.
    bool RowRunGuess(int x, int y, int& z0, int& z1) const override;
    // (x/a)^2 + (y/b)^2 + (z/c)^2 <= 1.
    static bool IsPointInside2(const Vect3<double>& p, double a, double b, double c);

protected:
    // The tests of the shell of semiaxes A, B, C and thickness T (a ball
    // gives A = B = C), each as the member of the same name describes it.
    static bool InShell(const Vect3<double>& p, double A, double B, double C, double T);
    static void ShellExtent(double A, double B, double C, double T, Vect3<double>& lo, Vect3<double>& hi);
    bool ShellRowSpan(double A, double B, double C, double T, int x, int y, int& z0, int& z1) const;
    bool SolidConvexAlongRows(double T) const;
    bool ShellRunGuess(double A, double B, double C, double T, int x, int y, int& z0, int& z1) const;
};

#endif
