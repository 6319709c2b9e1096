/*
 * Adds a shear to an oriented figure, so that its top is displaced over its base. ProcessParam
 * reads the inclinator after the parameters and turns it into a direction (cosBeta, sinBeta) and a
 * slope (tgAlpha); PostInit then fixes the lattice axis of the shear, and the transforms apply it.
 * PostInit has to run before TransformBackward, which uses the stored indAxisZ, while
 * TransformForward asks ShearAxis afresh.
 */
#include "shapegen/Figures/FigureOrientedInclinable.h"
#include "General/Messages.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

FigureOrientedInclinable::FigureOrientedInclinable()
    : cosBeta(1.0), sinBeta(0.0), tgAlpha(0.0), indAxisX(0), indAxisY(1), indAxisZ(2)
{
    isInclinable = true;
}

FigureOrientedInclinable::~FigureOrientedInclinable() {}

void FigureOrientedInclinable::Init()
{
    FigureOriented::Init();
    indAxisX = 0;
    indAxisY = 1;
    indAxisZ = 2;
    cosBeta = 1.0;
    sinBeta = 0.0;
    tgAlpha = 0.0;
}

void FigureOrientedInclinable::Vertices() {}

void FigureOrientedInclinable::PostInit(const Vect3<double>&, const Vect3<double>&)
{
    // The orientation is read: the axes of the shear are fixed from now on.
    indAxisZ = ShearAxis();
    indAxisX = (indAxisZ + 1) % 3;
    indAxisY = (indAxisZ + 2) % 3;
    Vertices();
}

const char* FigureOrientedInclinable::ProcessParam(const char* text)
{
    const char* r = FigureOriented::ProcessParam(text);
    if (r == nullptr) return nullptr;
    const char* after = ProcessInclination(r);
    if (after == nullptr) parserCurPos = static_cast<size_t>(r - text);
    return after;
}

const char* FigureOrientedInclinable::ProcessInclination(const char* text)
{
    const char* c = std::strchr(text, ')');
    const char* brace = std::strchr(text, '{');
    double dx = 0.0, dy = 0.0;
    const char* result = c;
    // A brace after the first closing parenthesis lies outside this parameter list and is left
    // alone.
    if (brace != nullptr && (c == nullptr || brace < c)) {
        const char* closeBrace = std::strchr(brace, '}');
        if (closeBrace == nullptr || (c != nullptr && closeBrace > c)) {
            Message("FigureOrientedInclinable::ProcessInclination. Inclinator has no closing brace.\n");
            return nullptr;
        }
        std::string copy(brace + 1, closeBrace + 1);
        Vect2<double> d;
        d.FromString(&copy[0], ",}");
        dx = d[0];
        dy = d[1];
        result = closeBrace + 1;
    }
    if (result == nullptr) {
        Message("FigureOrientedInclinable::ProcessInclination. Parameter list has no closing "
                "parenthesis.\n");
        return nullptr;
    }
    // For {3,4} and height 10, cosBeta is 0.6, sinBeta 0.8 and tgAlpha 5 / 10 = 0.5, so a point at
    // height 10 moves by 5 * (0.6, 0.8) = (3, 4). The parameters must already be read, since
    // GetHeight depends on them.
    const double beta = std::atan2(dy, dx);
    cosBeta = std::cos(beta);
    sinBeta = std::sin(beta);
    // No inclinator means no shear, whatever the height.
    tgAlpha = (dx == 0.0 && dy == 0.0) ? 0.0 : std::sqrt(dx * dx + dy * dy) / GetHeight();
    return result;
}

size_t FigureOrientedInclinable::ShearAxis() const { return ori == AxisEnd ? 2 : static_cast<size_t>(ori); }

Vect3<double> FigureOrientedInclinable::TransformBackward(const Vect3<double>& g) const
{
    Vect3<double> u = ToOwnAxes(g - shiftB);
    // The height is taken from g before shiftB is removed, so shifting along the axis also changes
    // the shear; TransformForward adds shiftB[axis] back for this reason.
    const double delta = g[indAxisZ] * tgAlpha;
    u[0] -= cosBeta * delta;
    u[1] -= sinBeta * delta;
    return rotInv * u - shiftA;
}

bool FigureOrientedInclinable::OwnRow(int x, int y, OwnRowMap& m) const
{
    // A cosBeta or sinBeta that is not finite would make the shear NaN even with a zero slope, so
    // such a figure also goes point by point.
    if (tgAlpha != 0.0 || !std::isfinite(cosBeta) || !std::isfinite(sinBeta)) return false;
    return FigureOriented::OwnRow(x, y, m);
}

Vect3<double> FigureOrientedInclinable::TransformForward(const Vect3<double>& own) const
{
    // Undoes TransformBackward step by step: the own z of the sheared vector
    // is unchanged by the shear, which gives back g[axis] and so the shear.
    Vect3<double> u = rot * (own + shiftA);
    const size_t axis = ShearAxis();
    const double along = (bPositiveOrientation ? u[2] : -u[2]) + shiftB[axis];
    const double delta = along * tgAlpha;
    u[0] += cosBeta * delta;
    u[1] += sinBeta * delta;
    return FromOwnAxes(u) + shiftB;
}
