#ifndef SHAPEGEN_TARGETS_IMPLICIT_H
#define SHAPEGEN_TARGETS_IMPLICIT_H

#include <string>

#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"
#include "shapegen/ImplicitExpression.h"

// Implicit(o,"EXPRESSION"): the points of its own frame where the expression
// of x, y, z (ImplicitExpression.h) is <= 0; a point where it has no value
// (the root of a negative number) is outside:
//   Implicit(z,"x^2 + y^2 + z^2 - 100")        a ball of radius 10
//   Implicit(z,"max(abs(x) - 5, rho - 3)")      a cylinder
// The expression is quoted, so its commas and parentheses belong to it; it
// is read once, and a malformed one fails the figure's text with the place
// and what is wrong there. Its bounds come from interval arithmetic; an
// expression that the intervals cannot close (a half-space) is unbounded.
class Implicit : public FigureOriented {
    FIGURE_REGISTRATION_OPEN(Implicit, 0)
public:
    // Longest expression.
    static constexpr size_t MaxExpressionLength = 4095;

    // The orientation, then the quoted expression and the ')'.
    const char* ProcessParam(const char* text) override;
    // The expression is the figure's word.
    bool WordsNameFiles() const override { return false; }
    void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    bool IsPointInside(const Vect3<double>& p) const override;
    bool IsPointInsideWith(const Vect3<double>& p, SampleScratch& scratch) const override;
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    // The extent's clip, then the part of the row the intervals leave.
    bool RowSpan(int x, int y, int& z0, int& z1) const override;
    const std::string& GetExpression() const { return expression; }
    const ImplicitExpression& GetTape() const { return tape; }

private:
    std::string expression;
    ImplicitExpression tape;
    bool bounded = false;
    Vect3<double> extentLo, extentHi;
};

#endif
