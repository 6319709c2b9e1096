#ifndef SHAPEGEN_TARGETS_LINE_H
#define SHAPEGEN_TARGETS_LINE_H

#include <cmath>
#include <cstddef>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/Figures/FigureAbsolute.h"

// A tube along a polyline, in lattice coordinates: Line(Radius, x1, y1, z1,
// x2, y2, z2, ...). Each segment from point k to point k + 1 is sampled at
// n + 1 centres P_k + (P_(k+1) - P_k) j / n, j = 0 ... n, with
// n = trunc(|P_(k+1) - P_k| + 1), and a ball of radius Radius/2 is painted
// at every centre that lies strictly inside the construction limits (the
// tube's radius is half the parameter). The coordinates after the first
// parameter must come in whole triples (otherwise the text fails with a
// message); a line of one point or none paints nothing, and so does a
// segment with a coordinate that is not finite.
class Line : public FigureAbsolute {
    // Only the radius is required: a line without points is empty.
    FIGURE_REGISTRATION(Line, FirstPointX)
public:
    enum { Radius, FirstPointX, ParamNumber };

    // The parameter list, then the check that the points are whole triples.
    const char* ProcessParam(const char* text) override;
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;
};

// Helpers shared by the curve figures (Line, Circle, Arc, Bezier), whose
// parameters are a first number followed by points as x, y, z triples.

// Whether the coordinates param[first ...] come in whole triples; otherwise
// a message naming the figure, and false.
bool CurveCoordinatesInTriples(const char* figure, const std::vector<double>& param, size_t first);
// The number of whole points in param[first ...].
inline size_t CurvePointCount(const std::vector<double>& param, size_t first)
{
    return param.size() > first ? (param.size() - first) / 3 : 0;
}
// Point k of the list that starts at param[first]; k < CurvePointCount.
inline Vect3<double> CurvePoint(const std::vector<double>& param, size_t first, size_t k)
{
    const size_t i = first + 3 * k;
    return Vect3<double>(param[i], param[i + 1], param[i + 2]);
}
inline bool IsFinitePoint(const Vect3<double>& v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}
// Distance of point c from the closed box [minn, maxx] (0 inside or on it).
double DistanceToLimits(const Vect3<double>& c, const Vect3<double>& minn, const Vect3<double>& maxx);

// The greatest sample index a sweep takes: beyond it consecutive indices are
// no longer distinct doubles. A longer sweep paints nothing.
constexpr double MaxSweepIndex = 4503599627370496.0; // 2^52

// Paints the balls of a curve into figure: for the samples i = 0, 1, ...,
// last, a ball of the radius (Circulate) at centre(i) when that lies strictly
// inside the limits. stride bounds the distance between consecutive centres;
// with it a run of centres too far from the limits to reach them is passed
// over without being evaluated, so a curve that only crosses the limits
// costs what its part near them costs, however long it is. Nothing is
// painted for a radius or stride that is not finite, a negative radius, or
// a last index that is not a count up to MaxSweepIndex.
template <class Centre>
void SweepBalls(FigureAbsolute& figure, double last, double stride, double radius, const Vect3<double>& minn,
                const Vect3<double>& maxx, Centre centre)
{
    if (!(last >= 0 && last <= MaxSweepIndex) || !(radius >= 0 && std::isfinite(radius)) ||
        !(stride >= 0 && std::isfinite(stride)))
        return;
    double i = 0;
    while (i <= last) {
        const Vect3<double> c = centre(i);
        if (FigureAbsolute::IsPointInsideLimits(c, minn, maxx)) {
            figure.Circulate(c, radius);
            i += 1;
            continue;
        }
        const double d = DistanceToLimits(c, minn, maxx);
        if (stride == 0) {
            // Every centre is this one.
            if (IsFinitePoint(c)) return;
            i += 1;
            continue;
        }
        // The centres within d of this one cannot be strictly inside; half
        // the run is passed over, which leaves room for rounding.
        const double skip = std::floor(0.5 * d / stride);
        i += skip >= 1 ? skip : 1;
    }
}

#endif
