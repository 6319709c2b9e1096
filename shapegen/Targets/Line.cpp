/*
 * Checks a polyline's coordinates while parsing, bounds it by the box of its points, and paints
 * each segment as its own sweep of balls. The helpers for triples, distance and hull bounds take
 * plain parameters, so other curve figures can use them too.
 */
#include "shapegen/Targets/Line.h"
#include "General/Messages.h"

#include <cstdio>

REGISTER_FIGURE(Line)

const char* Line::ProcessParam(const char* text)
{
    const char* r = FigureAbsolute::ProcessParam(text);
    if (r == nullptr) return nullptr;
    if (CurveCoordinatesInTriples(myName.c_str(), param, FirstPointX)) return r;
    // The list itself parsed, so the error position is its end.
    parserCurPos = static_cast<size_t>(r - text);
    return nullptr;
}

void Line::BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    const size_t points = CurvePointCount(param, FirstPointX);
    const double radius = param[Radius] / 2;
    for (size_t k = 0; k + 1 < points; ++k) {
        const Vect3<double> from = CurvePoint(param, FirstPointX, k);
        const Vect3<double> delta = CurvePoint(param, FirstPointX, k + 1) - from;
        const double length = delta.Mod();
        // Skips only this segment; later ones are still painted.
        if (!std::isfinite(length) || !IsFinitePoint(from)) continue;
        // n is at least 1, even for two equal points, and keeps the stride below 1: a length of
        // 2.5 gives n = 3 and a stride of about 0.83.
        const double n = std::trunc(length + 1), stride = length / n;
        SweepBalls(
            *this, n, radius, minn, maxx, [&](double j) { return from + delta * j / n; },
            [&](double, double steps) { return steps * stride; });
    }
}

bool CurveCoordinatesInTriples(const char* figure, const std::vector<double>& param, size_t first)
{
    const size_t count = param.size() > first ? param.size() - first : 0;
    if (count % 3 == 0) return true;
    Message("%s::ProcessParam. Point coordinates must come in triples, %zu given.\n", figure, count);
    return false;
}

double DistanceToLimits(const Vect3<double>& c, const Vect3<double>& minn, const Vect3<double>& maxx)
{
    double s = 0;
    for (size_t i = 0; i < 3; ++i) {
        const double below = minn[i] - c[i], above = c[i] - maxx[i];
        // At most one side is exceeded per axis; overshoots of 3 and 4 on two axes give a distance
        // of 5.
        const double out = below > 0 ? below : (above > 0 ? above : 0);
        s += out * out;
    }
    return std::sqrt(s);
}

LatticeBounds Line::OwnBounds() const
{
    // A line of one point has no segment.
    if (CurvePointCount(param, FirstPointX) < 2) return LatticeBounds::Empty();
    return CurveHullBounds(param, FirstPointX, param[Radius] / 2);
}

LatticeBounds CurveHullBounds(const std::vector<double>& param, size_t first, double radius)
{
    const size_t n = CurvePointCount(param, first);
    if (n == 0) return LatticeBounds::Empty();
    Vect3<double> lo = CurvePoint(param, first, 0), hi = lo;
    // Points between the given ones cannot leave this box, so the corners suffice.
    for (size_t k = 1; k < n; ++k) {
        const Vect3<double> p = CurvePoint(param, first, k);
        lo.Min(p);
        hi.Max(p);
    }
    // The samples are weighted sums of the points: room for their rounding.
    Vect3<double> room;
    for (size_t k = 0; k < 3; ++k) room[k] = 1e-9 * (1 + std::fabs(lo[k]) + std::fabs(hi[k]));
    return FigureAbsolute::BallsBox(lo - room, hi + room, radius);
}
