#include "shapegen/Targets/Bezier.h"

#include <cmath>

#include "General/Definitions.h"
#include "shapegen/Targets/Line.h"

REGISTER_FIGURE(Bezier)

Bezier::Bezier() : length(0), step(0) {}

Bezier::~Bezier() {}

const char* Bezier::ProcessParam(const char* text)
{
    const char* r = FigureAbsolute::ProcessParam(text);
    if (r == nullptr) return nullptr;
    if (CurveCoordinatesInTriples(myName.c_str(), param, FirstPointX)) return r;
    parserCurPos = static_cast<size_t>(r - text);
    return nullptr;
}

void Bezier::Binomials(size_t n)
{
    binoms.assign(n + 1, 0.0);
    binoms[0] = 1;
    for (size_t row = 1; row <= n; ++row)
        for (size_t k = row; k > 0; --k) binoms[k] += binoms[k - 1];
}

Vect3<double> Bezier::PointAt(double t)
{
    Vect3<double> sum(0, 0, 0);
    const size_t n = pts.size();
    if (n == 0) return sum;
    const double u = 1 - t;
    powers.resize(n);
    powers[0] = 1;
    for (size_t j = 1; j < n; ++j) powers[j] = powers[j - 1] * u;
    double tk = 1;
    for (size_t k = 0; k < n; ++k) {
        sum += pts[k] * (binoms[k] * powers[n - 1 - k] * tk);
        tk *= t;
    }
    return sum;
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
    }
    // A sweep longer than the indices a double counts paints nothing.
    if (!std::isfinite(length) || length > MaxSweepIndex) return;
    // Consecutive samples lie at most (n - 1) times the longest edge of the
    // control polygon, times the step, apart.
    double edge = 0;
    for (size_t k = 1; k < n; ++k) edge = std::fmax(edge, (pts[k] - pts[k - 1]).Mod());
    double last = 0, stride = 0;
    if (length > 0) {
        // The samples t = i step with t <= 1.
        last = std::floor(length);
        while ((last + 1) * step <= 1) last += 1;
        while (last > 0 && last * step > 1) last -= 1;
        stride = static_cast<double>(n - 1) * edge * step;
    }
    SweepBalls(*this, last, stride, param[TubeRadius], minn, maxx,
               [&](double i) { return PointAt(i > 0 ? i * step : 0.0); });
}
