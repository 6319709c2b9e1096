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
    mirror.clear();
    bands.Clear();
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
        rhoMax = i == 0 ? std::fabs(v[0]) : std::max(rhoMax, std::fabs(v[0]));
        zMin = i == 0 ? v[1] : std::min(zMin, v[1]);
        zMax = i == 0 ? v[1] : std::max(zMax, v[1]);
        mirror.push_back(Vect2<double>(-v[0], v[1]));
    }
    // A long contour is asked faster through its bands.
    if (contour.size() > 32) bands.Build(contour);
}

bool Revolution::IsPointInside(const Vect3<double>& p) const
{
    if (contour.empty()) return false;
    const double rho = std::sqrt(p[0] * p[0] + p[1] * p[1]);
    const Vect2<double> q(rho, p[2]);
    const bool in = bands.Empty() ? pnpoly(contour, q, 1.0) : bands.Inside(rho, p[2]);
    if (rho > 0) return in;
    // On the axis the body is its contour and the mirror image together: an
    // edge along the axis counts once from each side.
    return in != pnpoly(mirror, q, 1.0);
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
