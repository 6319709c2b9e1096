/*
 * Builds a solid by turning a closed rho-z contour about the z axis and tests points against it.
 * Parsing refuses an unpaired coordinate list, PostInit turns the pairs into the scaled contour
 * and its bounds, and both queries read only that stored result. Until PostInit has run, the body
 * is empty.
 */
#include "shapegen/Targets/Revolution.h"

#include <algorithm>
#include <cmath>

#include "shapegen/Targets/Prism.h"

REGISTER_FIGURE(Revolution)

const char* Revolution::ProcessParam(const char* text)
{
    const char* r = FigureOriented::ProcessParam(text);
    if (r == nullptr) return nullptr;
    if (OutlineCoordinatesPaired(myName.c_str(), param, FirstPointRho)) return r;
    parserCurPos = static_cast<size_t>(r - text);
    return nullptr;
}

void Revolution::PostInit(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    FigureOriented::PostInit(minn, maxx);
    contour.clear();
    rhoMax = zMin = zMax = 0;
    const double S = param[Scale];
    AppendPointOutline(contour, param, FirstPointRho);
    if (contour.size() < 3) {
        contour.clear();
        return;
    }
    for (size_t i = 0; i < contour.size(); ++i) {
        Vect2<double>& v = contour[i];
        v = Vect2<double>(S * v[0], S * v[1]);
        // The first point seeds the bounds, so a contour wholly above z = 0 keeps its own zMin.
        rhoMax = i == 0 ? std::fabs(v[0]) : std::max(rhoMax, std::fabs(v[0]));
        zMin = i == 0 ? v[1] : std::min(zMin, v[1]);
        zMax = i == 0 ? v[1] : std::max(zMax, v[1]);
    }
}

bool Revolution::IsPointInside(const Vect3<double>& p) const
{
    if (contour.empty()) return false;
    const double rho = std::sqrt(p[0] * p[0] + p[1] * p[1]), z = p[2];
    // The crossings of the ray towards larger rho; an edge at the point's own
    // rho is not crossed (the outer side is open).
    bool in = false;
    for (size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++) {
        const Vect2<double>& a = contour[i];
        const Vect2<double>& b = contour[j];
        // The paired >= tests skip level edges, so the division never meets a zero height. For the
        // square (0,0), (2,0), (2,2), (0,2) at z = 1, rho = 0 crosses only the outer edge and is
        // inside, while rho = 2 crosses none.
        if ((a[1] >= z) != (b[1] >= z) && rho < (b[0] - a[0]) * (z - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
    }
    return in;
}

bool Revolution::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    if (contour.empty()) {
        lo.Set(0, 0, 0);
        hi.Set(0, 0, 0);
        return true;
    }
    hi.Set(rhoMax, rhoMax, zMax);
    lo.Set(-rhoMax, -rhoMax, zMin);
    return true;
}
