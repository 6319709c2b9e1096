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
    S = std::sqrt(p * (p - a) * (p - b) * (p - c));
    const double s8 = 8 * S * S;
    const double wA = (A - B).Scalar(A - C) * a * a / s8;
    const double wB = (B - A).Scalar(B - C) * b * b / s8;
    const double wC = (C - A).Scalar(C - B) * c * c / s8;
    center = A * wA + B * wB + C * wC;
    radius = a * b * c / (4 * S);
    angle = (A - center).GetAngle(C - center);
    return S > 0 && IsFinitePoint(center) && std::isfinite(radius) && std::isfinite(angle);
}

void Circle::BuildMe2(double ang, double thick, const Vect3<double>& endA, const Vect3<double>& endC,
                      const Vect3<double>& minn, const Vect3<double>& maxx)
{
    const double sine = std::sin(ang);
    if (!(std::fabs(sine) > MinArcSine)) return;
    const double n = std::trunc(radius * ang + 1);
    const double step = ang / n;
    const Vect3<double> u = endC - center, w = endA - center;
    const double stride = radius * step; // the arc between samples
    SweepBalls(
        *this, n, thick, minn, maxx,
        [&](double i) {
            const double nu = i * step;
            return center + (u * std::sin(ang - nu) + w * std::sin(nu)) / sine;
        },
        [&](double, double steps) { return steps * stride; });
}

void Circle::BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    if (!PrepareCenter()) return;
    BuildMe2(angle, param[TubeRadius], A, C, minn, maxx);
    BuildMe2(TwoPi - angle, param[TubeRadius], C, A, minn, maxx);
}
