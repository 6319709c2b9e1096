#ifndef SHAPEGEN_FIGURES_FIGUREMOVABLE_H
#define SHAPEGEN_FIGURES_FIGUREMOVABLE_H

#include "General/Matc3.h"
#include "General/Vect3.h"
#include "shapegen/Figures/Figure.h"

// A figure that can be placed: shifted in its own frame (ShiftA), rotated
// (Rotate), shifted in the lattice frame (ShiftB), given a composition
// triple (Compose) and cut by a plane (Cut). The operators follow the
// figure's closing parenthesis, each introduced by an ampersand:
//   Ellipsoid(z,5,5,5,0) & ShiftB(10,0,0) & Rotate(z,90)
// Shifts add up, rotations compose in the order written, the last Compose
// and the last Cut win.
class FigureMovable : public Figure {
public:
    FigureMovable();
    ~FigureMovable() override;

    // Own frame to lattice frame: rot x (own + shiftA) + shiftB.
    virtual Vect3<double> TransformForward(const Vect3<double>& own);
    // Lattice frame to own frame: rotInv x (g - shiftB) - shiftA. The point
    // test of the construction uses this one.
    virtual Vect3<double> TransformBackward(const Vect3<double>& g);

    // The alphanumeric parameter names a text file of numbers (at most 255
    // characters, trimmed): each line gives one to three numbers, appended to
    // the parameters in order; lines without a number are skipped. False
    // with a message when the name is too long or the file cannot be opened.
    bool ProcessAlphaParam(const char* token) override;
    // Figure::Init, identity rotations, zero shifts.
    void Init() override;
    void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // Reads one of the five operators; null with a message for an unknown
    // keyword or a missing closing parenthesis.
    const char* ProcessOperator(const char* text) override;

    const Vect3<double>& GetShiftA() const { return shiftA; }
    const Vect3<double>& GetShiftB() const { return shiftB; }
    const Matc3<double>& GetRot() const { return rot; }
    const Matc3<double>& GetRotInv() const { return rotInv; }

protected:
    Vect3<double> shiftA;
    Vect3<double> shiftB;
    Matc3<double> rot;
    Matc3<double> rotInv;
};

#endif
