#ifndef SHAPEGEN_FIGURES_FIGUREORIENTEDINCLINABLE_H
#define SHAPEGEN_FIGURES_FIGUREORIENTEDINCLINABLE_H

#include <cstddef>
#include <vector>

#include "General/Vect2.h"
#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"

// An oriented figure with a base outline in its own x-y plane and a height
// along its own z axis (prisms, pyramids), which an inclinator written last
// in the parameter list shears into an oblique solid:
//   Prism(z,6,10,{3,4})
// The inclinator (dx, dy) is the displacement of the top over the base at
// the full height: beta = atan2(dy, dx), tgAlpha = |(dx, dy)| / GetHeight().
// The shear of a lattice point g is delta = g[ori] * tgAlpha, taken from the
// lattice coordinate along the figure's axis. A figure whose orientation
// names no axis is sheared along the lattice z axis.
class FigureOrientedInclinable : public FigureOriented {
public:
    FigureOrientedInclinable();
    ~FigureOrientedInclinable() override;

    // Reads "{dx,dy}" when an opening brace comes before the first closing
    // parenthesis of text; returns the position after the closing brace, or
    // that parenthesis when there is no inclinator. Null with a message when
    // the closing brace is missing.
    virtual const char* ProcessInclination(const char* text);
    // Height of the solid along its own z axis.
    virtual double GetHeight() const = 0;
    // Fills vert2d from the parameters; called by PostInit.
    virtual void Vertices();

    // Orientation, parameters, then the inclinator.
    const char* ProcessParam(const char* text) override;
    // The exact inverse of TransformBackward.
    Vect3<double> TransformForward(const Vect3<double>& own) const override;
    Vect3<double> TransformBackward(const Vect3<double>& g) const override;
    // Without an inclination the shear subtracts zeros, and the placement
    // is FigureOriented's (to the sign of a zero, which the site point's
    // snap makes +0); an inclined figure is sampled point by point (false).
    bool OwnRow(int x, int y, OwnRowMap& m) const override;
    // FigureOriented::Init, axis indices (0, 1, 2), no inclination.
    void Init() override;
    // Calls Vertices().
    void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx) override;

    double GetCosBeta() const { return cosBeta; }
    double GetSinBeta() const { return sinBeta; }
    double GetTgAlpha() const { return tgAlpha; }
    const std::vector<Vect2<double>>& GetVert2d() const { return vert2d; }

protected:
    // The lattice axis the shear is taken along (z for no axis).
    size_t ShearAxis() const;

    std::vector<Vect2<double>> vert2d;
    double cosBeta;
    double sinBeta;
    double tgAlpha;
    size_t indAxisX;
    size_t indAxisY;
    size_t indAxisZ;
};

#endif
