/*
 * Places a figure whose own z axis lies along a chosen lattice axis, possibly reflected through
 * its origin. ProcessParam reads the orientation field ahead of the numbers, which sets ori and
 * the sign; ToOwnAxes and FromOwnAxes then turn vectors between the two frames for the transforms.
 * OwnRow describes the same placement as TransformBackward, so a change to one needs a matching
 * change to the other.
 */
#include "shapegen/Figures/FigureOriented.h"

#include <cstdio>
#include <cstring>

#include "General/Definitions.h"
#include "General/Messages.h"

FigureOriented::FigureOriented() {}

FigureOriented::~FigureOriented() {}

void FigureOriented::Init() { FigureMovable::Init(); }

void FigureOriented::PostInit(const Vect3<double>&, const Vect3<double>&) {}

const char* FigureOriented::ProcessOrientation(const char* text)
{
    const size_t field = std::strcspn(text, ",)");
    orientationText.assign(text, field);
    if (text[field] != ',') {
        Message("FigureOriented::ProcessOrientation. Orientation field without comma.\n");
        return nullptr;
    }
    // Minus signs do not cancel: --x leaves the figure reflected just as -x does.
    for (size_t i = 0; i < field; ++i) {
        if (text[i] == '-')
            bPositiveOrientation = false;
        else
            ori = OrientFromSymbol(text[i]);
    }
    return text + field + 1;
}

const char* FigureOriented::ProcessParam(const char* text)
{
    parserCurPos = 0;
    const char* rest = ProcessOrientation(text);
    if (rest == nullptr) return nullptr;
    const char* r = Figure::ProcessParam(rest);
    // The error mark counts from the start of the figure's text.
    parserCurPos += static_cast<size_t>(rest - text);
    return r;
}

Vect3<double> FigureOriented::ToOwnAxes(const Vect3<double>& g) const
{
    // For a reflected figure on axis x, g = (1, 2, 3) becomes (-1, -2, -3) and then (-2, -3, -1).
    Vect3<double> u = bPositiveOrientation ? g : -g;
    if (ori == AxisY)
        u.CycleMeDown(false);
    else if (ori == AxisX)
        u.CycleMeUp(false);
    return u;
}

Vect3<double> FigureOriented::FromOwnAxes(const Vect3<double>& own) const
{
    Vect3<double> u = own;
    if (ori == AxisY)
        u.CycleMeUp(false);
    else if (ori == AxisX)
        u.CycleMeDown(false);
    return bPositiveOrientation ? u : -u;
}

Vect3<double> FigureOriented::TransformBackward(const Vect3<double>& g) const
{
    return rotInv * ToOwnAxes(g - shiftB) - shiftA;
}

bool FigureOriented::OwnRow(int x, int y, OwnRowMap& m) const
{
    // The lattice z goes to own z, or, cycled, to own x (axis y) or own y
    // (axis x); a reflection negates it.
    const size_t axis = ori == AxisY ? 0 : ori == AxisX ? 1 : 2;
    // The 0 given for z has no effect: Set does not read that component, and At computes it as
    // sign * (z - shiftB[2]).
    const Vect3<double> w = ToOwnAxes(Vect3<double>(x, y, 0) - shiftB);
    m.Set(rotInv, w, axis, bPositiveOrientation ? 1.0 : -1.0, shiftB[2], shiftA);
    return true;
}

Vect3<double> FigureOriented::TransformForward(const Vect3<double>& own) const
{
    return FromOwnAxes(rot * (own + shiftA)) + shiftB;
}
