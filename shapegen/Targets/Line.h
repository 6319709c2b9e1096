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
    FIGURE_REGISTRATION_OPEN(Line, FirstPointX)
public:
    enum { Radius, FirstPointX, ParamNumber };

    // The parameter list, then the check that the points are whole triples.
    const char* ProcessParam(const char* text) override;
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // The box of the points, widened by the tube's radius.
    LatticeBounds OwnBounds() const override;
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
// The lattice box of the balls of the given radius about every point of the
// convex hull of the points param[first ...] (a polyline's segments, a
// Bezier curve's control polygon): empty without points or for a radius
// that paints nothing; unbounded when a coordinate is not finite.
LatticeBounds CurveHullBounds(const std::vector<double>& param, size_t first, double radius);
// Distance of point c from the closed box [minn, maxx] (0 inside or on it).
double DistanceToLimits(const Vect3<double>& c, const Vect3<double>& minn, const Vect3<double>& maxx);

// The greatest sample index a sweep takes: beyond it consecutive indices are
// no longer distinct doubles. A longer sweep paints nothing.
constexpr double MaxSweepIndex = 4503599627370496.0; // 2^52
// Samples of a sweep that lie this near (in lattice units) to the centre of
// the last ball painted add nothing worth a ball of their own: they are
// passed over, so that a curve that crawls (a Bezier curve near a control
// point far off) costs its length inside the limits, not its sample count.
constexpr double MergeSpacing = 0.01;

// The largest k <= room for which reach(k) < budget (0 when there is none),
// found by doubling and halving: reach(k) must grow with k.
template <class Reach> double FurthestWithin(double room, double budget, Reach reach)
{
    if (!(budget > 0) || !(room >= 1) || !(reach(1.0) < budget)) return 0;
    double k = 1;
    while (2 * k <= room && reach(2 * k) < budget) k *= 2;
    double above = 2 * k <= room ? 2 * k : room;
    if (reach(above) < budget) return above;
    while (above - k > 1) {
        const double mid = std::floor((k + above) / 2);
        if (reach(mid) < budget)
            k = mid;
        else
            above = mid;
    }
    return k;
}

// Paints the balls of a curve into figure: for the samples i = 0, 1, ...,
// last, a ball of the radius (Circulate) at centre(i) when that lies strictly
// inside the limits. reach(i, k) bounds the distance from centre(i) to the
// centres i + 1 ... i + k. With it the sweep passes over the centres that
// cannot reach the limits, and those within MergeSpacing of a ball just
// painted, without evaluating them: a curve that only crosses the limits
// costs what its part near them costs, however many samples it has.
// Nothing is painted for a radius that is not finite, a negative radius, or
// a last index that is not a count up to MaxSweepIndex; the sweep ends at
// the first centre that is not finite.
template <class Centre, class Reach>
void SweepBalls(FigureAbsolute& figure, double last, double radius, const Vect3<double>& minn,
                const Vect3<double>& maxx, Centre centre, Reach reach)
{
    if (!(last >= 0 && last <= MaxSweepIndex) || !(radius >= 0 && std::isfinite(radius))) return;
    double i = 0;
    while (i <= last) {
        const Vect3<double> c = centre(i);
        // A curve that cannot be evaluated here has no defined rest.
        if (!IsFinitePoint(c)) return;
        double budget;
        if (FigureAbsolute::IsPointInsideLimits(c, minn, maxx)) {
            figure.Circulate(c, radius);
            budget = MergeSpacing;
        } else {
            // The centres within d of this one cannot be strictly inside;
            // half of that leaves room for rounding.
            budget = 0.5 * DistanceToLimits(c, minn, maxx);
        }
        i += FurthestWithin(last - i, budget, [&](double k) { return reach(i, k); }) + 1;
    }
}

#endif
