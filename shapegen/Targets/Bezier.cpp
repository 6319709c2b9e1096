/*
 * Samples a Bezier curve and lets SweepBalls paint balls along it. The first BuildMe turns the
 * parameters into control points, coefficients, step and speed bounds; later calls reuse them once
 * pts is filled, so a later change of param has no effect on the samples. PointAt supplies the
 * samples and Reach limits how far the curve can run between them. Both evaluate through the
 * shared buffer powers, so one object must not be evaluated from two threads at once.
 */
#include "shapegen/Targets/Bezier.h"

#include <cmath>

#include "General/Definitions.h"
#include "shapegen/Targets/Line.h"

REGISTER_FIGURE(Bezier)

Bezier::Bezier() : length(0), step(0), speedBound(0), accelerationBound(0) {}

Bezier::~Bezier() {}

const char* Bezier::ProcessParam(const char* text)
{
    const char* r = FigureAbsolute::ProcessParam(text);
    if (r == nullptr) return nullptr;
    if (CurveCoordinatesInTriples(myName.c_str(), param, FirstPointX)) return r;
    // The list itself was read, so the position recorded for this failure is its end, as an offset
    // into text.
    parserCurPos = static_cast<size_t>(r - text);
    return nullptr;
}

void Bezier::PascalRow(size_t n, std::vector<double>& row)
{
    row.assign(n + 1, 0.0);
    row[0] = 1;
    // k runs downwards so that row[k - 1] still belongs to the previous row when it is added. For
    // n = 3 the row becomes 1 1 0 0, then 1 2 1 0, then 1 3 3 1.
    for (size_t r = 1; r <= n; ++r)
        for (size_t k = r; k > 0; --k) row[k] += row[k - 1];
}

void Bezier::Binomials(size_t n) { PascalRow(n, binoms); }

Vect3<double> Bezier::Bernstein(const std::vector<Vect3<double>>& points, const std::vector<double>& coefficients,
                                double t)
{
    Vect3<double> sum(0, 0, 0);
    const size_t n = points.size();
    if (n == 0) return sum;
    // Powers by multiplication only: at t = 1 every term but the last is
    // exactly 0 and the last is the last point.
    const double u = 1 - t;
    if (powers.size() < n) powers.resize(n);
    powers[0] = 1;
    for (size_t j = 1; j < n; ++j) powers[j] = powers[j - 1] * u;
    double tk = 1;
    for (size_t k = 0; k < n; ++k) {
        sum += points[k] * (coefficients[k] * powers[n - 1 - k] * tk);
        tk *= t;
    }
    return sum;
}

Vect3<double> Bezier::PointAt(double t) { return Bernstein(pts, binoms, t); }

double Bezier::Reach(double t, double span)
{
    if (edges.empty()) return 0;
    const double speed = static_cast<double>(edges.size()) * Bernstein(edges, edgeBinoms, t).Mod();
    // The speed at t can grow by at most span * accelerationBound, and never past speedBound.
    // Speed 2, span 0.1 and bounds 30 and 4 give min(2 + 3, 4) * 0.1 = 0.4.
    return span * std::fmin(speed + span * accelerationBound, speedBound);
}

void Bezier::BuildMe(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    const size_t n = CurvePointCount(param, FirstPointX);
    if (n == 0) return;
    if (pts.empty()) {
        Binomials(n - 1);
        length = 0;
        for (size_t k = 0; k < n; ++k) {
            pts.push_back(CurvePoint(param, FirstPointX, k));
            if (k > 0) length += (pts[k] - pts[k - 1]).Mod();
        }
        length *= Pi;
        step = 1 / length;
        // Speed (n - 1) max |edge|, acceleration (n - 1)(n - 2) max
        // |difference of consecutive edges|.
        double longest = 0, bend = 0;
        for (size_t k = 1; k < n; ++k) {
            edges.push_back(pts[k] - pts[k - 1]);
            longest = std::fmax(longest, edges.back().Mod());
            if (k > 1) bend = std::fmax(bend, (edges[k - 1] - edges[k - 2]).Mod());
        }
        // n is unsigned, so n - 2 would wrap for a single point. That case has no edges, and Reach
        // returns 0 before it needs the coefficients.
        if (n > 1) PascalRow(n - 2, edgeBinoms);
        speedBound = static_cast<double>(n - 1) * longest;
        accelerationBound = static_cast<double>(n - 1) * static_cast<double>(n > 2 ? n - 2 : 0) * bend;
    }
    // A sweep longer than the indices a double counts paints nothing.
    if (!std::isfinite(length) || length > MaxSweepIndex) return;
    // The samples t = i step with t <= 1; a single one when the control
    // points coincide.
    double last = 0;
    if (length > 0) {
        // The floor is only a first guess, as rounding in step may shift the count; the loops
        // settle it with the product the samples use. A polygon of length 1 gives step 0.318 and
        // last = 3, ending at t = 0.955.
        last = std::floor(length);
        while ((last + 1) * step <= 1) last += 1;
        while (last > 0 && last * step > 1) last -= 1;
    }
    // For coincident points step is infinite and 0 * step would be NaN, hence the plain 0 for the
    // first sample.
    SweepBalls(
        *this, last, param[TubeRadius], minn, maxx, [&](double i) { return PointAt(i > 0 ? i * step : 0.0); },
        [&](double i, double k) { return Reach(i * step, k * step); });
}
