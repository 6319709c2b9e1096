#ifndef SHAPEGEN_TARGETS_BEZIER_H
#define SHAPEGEN_TARGETS_BEZIER_H

#include <cstddef>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/Figures/FigureAbsolute.h"
#include "shapegen/Targets/Line.h"

// A tube along the Bezier curve of the given control points, in lattice
// coordinates: Bezier(TubeRadius, x1, y1, z1, x2, y2, z2, ...). The curve
// B(t) = sum_k C(n-1, k) (1 - t)^(n-1-k) t^k P_k of the n control points is
// sampled at t = 0, step, 2 step, ... up to 1, with step = 1 / (pi times the
// length of the control polygon), and a ball of radius TubeRadius is
// painted at every sample strictly inside the construction limits, except
// that samples within MergeSpacing (0.01) of the last ball's centre, where
// the curve crawls, add no ball of their own. The
// coordinates after the first parameter must come in whole triples; a
// Bezier without control points paints nothing, one of a single point (or
// of coincident points) one ball, and one with a coordinate that is not
// finite nothing. Beyond 1030 control points the coefficients exceed the
// range of a double: such a curve paints nothing.
class Bezier : public FigureAbsolute {
    // Only the radius is required: a curve without points is empty.
    FIGURE_REGISTRATION_OPEN(Bezier, FirstPointX)
public:
    enum { TubeRadius, FirstPointX, ParamNumber };

    Bezier();
    ~Bezier() override;

    // The parameter list, then the check that the points are whole triples.
    const char* ProcessParam(const char* text) override;
    // On the first call takes the control points, their coefficients and
    // the step from the parameters; then paints the samples.
    void BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx) override;
    // The box of the control points (which hold the curve in their convex
    // hull), widened by the tube's radius.
    LatticeBounds OwnBounds() const override { return CurveHullBounds(param, FirstPointX, param[TubeRadius]); }

    // binoms = C(n, k), k = 0 ... n, by rows of Pascal's triangle. Held in
    // double: they are exact up to far more control points than an int
    // holds.
    void Binomials(size_t n);
    // C(n, k), k = 0 ... n, into row.
    static void PascalRow(size_t n, std::vector<double>& row);
    // The curve point at t (0 <= t <= 1) of the control points taken by
    // BuildMe: the first control point at t = 0, the last at t = 1 (no
    // division by 1 - t). The origin when there are none.
    Vect3<double> PointAt(double t);

    const std::vector<Vect3<double>>& GetPoints() const { return pts; }
    const std::vector<double>& GetBinoms() const { return binoms; }
    double GetLength() const { return length; }
    double GetStep() const { return step; }

protected:
    std::vector<Vect3<double>> pts;
    std::vector<double> binoms;
    double length;
    double step;

private:
    // sum_k coefficients[k] (1 - t)^(m - k) t^k points[k], m + 1 points.
    Vect3<double> Bernstein(const std::vector<Vect3<double>>& points, const std::vector<double>& coefficients,
                            double t);
    // A bound of the distance the curve runs from t to t + span.
    double Reach(double t, double span);

    // The edges of the control polygon and their coefficients C(n - 2, k):
    // the curve's velocity is (n - 1) times their Bernstein sum.
    std::vector<Vect3<double>> edges;
    std::vector<double> edgeBinoms;
    // Bounds of the curve's speed and of its acceleration over 0 <= t <= 1.
    double speedBound;
    double accelerationBound;
    // (1 - t)^j, refilled for every evaluation.
    std::vector<double> powers;
};

#endif
