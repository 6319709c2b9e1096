/*
 * Paints a tube round the circle through three points as two interpolated arcs. PrepareCenter has
 * to run first, because BuildMe2 and ArcBounds read the centre and radius it leaves in the
 * members. Until then S is 0, Prepared is false and OwnBounds returns an empty box. ArcBounds
 * repeats the step count and the samples of BuildMe2, so a change to one must be made in the
 * other.
 */
#include "shapegen/Targets/Circle.h"

#include <cmath>

#include "General/Definitions.h"
#include "shapegen/Targets/Line.h"

REGISTER_FIGURE(Circle)

namespace {

// Below this sine an arc's interpolation divides by rounding noise: the arc
// is taken as one of angle 0 or half a turn.
const double MinArcSine = 1e-10;

} // namespace

Circle::Circle() : radius(0), angle(0), a(0), b(0), c(0), p(0), S(0) {}

Circle::~Circle() {}

const char* Circle::ProcessParam(const char* text)
{
    const char* r = FigureAbsolute::ProcessParam(text);
    if (r == nullptr) return nullptr;
    if (CurveCoordinatesInTriples(myName.c_str(), param, FirstPointX)) return r;
    parserCurPos = static_cast<size_t>(r - text);
    return nullptr;
}

bool Circle::PrepareCenter()
{
    A = CurvePoint(param, FirstPointX, 0);
    B = CurvePoint(param, FirstPointX, 1);
    C = CurvePoint(param, FirstPointX, 2);
    a = (B - C).Mod();
    b = (C - A).Mod();
    c = (A - B).Mod();
    p = (a + b + c) / 2;
    // Heron's formula: sides 3, 4, 5 give p = 6, S = 6 and, below, radius 60 / 24 = 2.5. For
    // collinear points the product may round to zero or below, making S 0 or NaN; Prepared refuses
    // both through S > 0.
    S = std::sqrt(p * (p - a) * (p - b) * (p - c));
    const double s8 = 8 * S * S;
    // Barycentric weights of the circumcentre, which add up to 1. With the right angle at A, wA is
    // 0 and the other two are 1/2, so the centre is the midpoint of B and C.
    const double wA = (A - B).Scalar(A - C) * a * a / s8;
    const double wB = (B - A).Scalar(B - C) * b * b / s8;
    const double wC = (C - A).Scalar(C - B) * c * c / s8;
    center = A * wA + B * wB + C * wC;
    radius = a * b * c / (4 * S);
    angle = (A - center).GetAngle(C - center);
    return Prepared();
}

bool Circle::Prepared() const
{
    return S > 0 && IsFinitePoint(center) && std::isfinite(radius) && std::isfinite(angle);
}

Vect3<double> Circle::ArcSample(double ang, double sine, double step, const Vect3<double>& endA,
                                const Vect3<double>& endC, double i) const
{
    const double nu = i * step;
    // At nu = 0 the weights are 1 for endC and 0 for endA, and at nu = ang the reverse. The
    // formula also holds beyond half a turn, where sine is negative, so the longer arc can use it.
    return center + ((endC - center) * std::sin(ang - nu) + (endA - center) * std::sin(nu)) / sine;
}

LatticeBounds Circle::ArcBounds(double ang, double thick, const Vect3<double>& endA, const Vect3<double>& endC) const
{
    const double sine = std::sin(ang);
    // What BuildMe2 and SweepBalls paint nothing for.
    if (!(std::fabs(sine) > MinArcSine) || !(thick >= 0 && std::isfinite(thick))) return LatticeBounds::Empty();
    const double n = std::trunc(radius * ang + 1);
    // Written as a negated range so that a NaN count gives an empty box too.
    if (!(n >= 0 && n <= MaxSweepIndex)) return LatticeBounds::Empty();
    if (n > MaxBoundSamples) {
        // |sample - centre| <= (|endC - centre| + |endA - centre|) / |sine|.
        const double r = ((endC - center).Mod() + (endA - center).Mod()) / std::fabs(sine) * (1 + 1e-9);
        const Vect3<double> reach(r, r, r);
        return FigureAbsolute::BallsBox(center - reach, center + reach, thick);
    }
    const double step = ang / n;
    Vect3<double> lo, hi;
    bool any = false;
    for (double i = 0; i <= n; ++i) {
        const Vect3<double> s = ArcSample(ang, sine, step, endA, endC, i);
        if (!IsFinitePoint(s)) break; // the sweep ends there
        if (!any) lo = hi = s;
        lo.Min(s);
        hi.Max(s);
        any = true;
    }
    return any ? FigureAbsolute::BallsBox(lo, hi, thick) : LatticeBounds::Empty();
}

LatticeBounds Circle::OwnBounds() const
{
    if (!Prepared()) return LatticeBounds::Empty();
    return ArcBounds(angle, param[TubeRadius], A, C).Join(ArcBounds(TwoPi - angle, param[TubeRadius], C, A));
}

void Circle::BuildMe2(double ang, double thick, const Vect3<double>& endA, const Vect3<double>& endC,
                      const Vect3<double>& minn, const Vect3<double>& maxx)
{
    const double sine = std::sin(ang);
    if (!(std::fabs(sine) > MinArcSine)) return;
    // Adding 1 before truncating keeps the spacing below one lattice unit and n at least 1, so the
    // division is defined. Radius 10 and ang 1.5 give n = 16 and a stride of 0.9375.
    const double n = std::trunc(radius * ang + 1);
    const double step = ang / n;
    const double stride = radius * step; // the arc between samples
    // The last callback returns arc length, which is never less than the straight distance between
    // the two samples.
    SweepBalls(
        *this, n, thick, minn, maxx, [&](double i) { return ArcSample(ang, sine, step, endA, endC, i); },
        [&](double, double steps) { return steps * stride; });
}

void Circle::BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    if (!PrepareCenter()) return;
    BuildMe2(angle, param[TubeRadius], A, C, minn, maxx);
    // The ends are swapped because an arc starts at its endC: the first call runs from C to A,
    // this one from A the long way round to C.
    BuildMe2(TwoPi - angle, param[TubeRadius], C, A, minn, maxx);
}
