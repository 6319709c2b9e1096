#ifndef SHAPEGEN_FIGURES_FIGUREORIENTED_H
#define SHAPEGEN_FIGURES_FIGUREORIENTED_H

#include <string>

#include "General/Vect3.h"
#include "shapegen/Figures/FigureMovable.h"
#include "shapegen/Figures/Orientable.h"

// A movable figure whose text starts with an orientation field: the
// characters up to the first comma, each a minus sign (reflect the figure
// through its origin) or an axis symbol (the lattice axis that carries the
// figure's own z axis; the last symbol wins):
//   Ellipsoid(z,10,8,6,0)   Ellipsoid(-x,10,8,6,0)
// For orientation x the figure's own (x, y, z) is the lattice (y, z, x), for
// y it is the lattice (z, x, y). A symbol that names no axis applies no
// cycle.
class FigureOriented : public FigureMovable, public Orientable {
public:
    FigureOriented();
    ~FigureOriented() override;

    // Reads the orientation field; returns the position after its comma, or
    // null with a message when no comma comes before the end of the
    // parameter list.
    virtual const char* ProcessOrientation(const char* text);
    // Orientation, then the parameter list.
    const char* ProcessParam(const char* text) override;
    // The orientation field as the last ProcessOrientation read it (up to
    // its comma).
    const std::string& GetOrientationText() const { return orientationText; }
    // The exact inverse of TransformBackward.
    Vect3<double> TransformForward(const Vect3<double>& own) const override;
    // u = g - shiftB, negated for a reflected figure, cycled so that the
    // lattice axis ori becomes the own z; own = rotInv x u - shiftA.
    Vect3<double> TransformBackward(const Vect3<double>& g) const override;
    bool OwnRow(int x, int y, OwnRowMap& m) const override;
    // FigureMovable::Init; the orientation is kept.
    void Init() override;
    void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx) override;

protected:
    // The lattice-frame vector u turned onto the figure's axis (sign, then
    // cycle), and back.
    Vect3<double> ToOwnAxes(const Vect3<double>& u) const;
    Vect3<double> FromOwnAxes(const Vect3<double>& u) const;

private:
    std::string orientationText;
};

#endif
