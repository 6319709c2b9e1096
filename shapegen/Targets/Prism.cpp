#include "shapegen/Targets/Prism.h"

#include <algorithm>

#include <cmath>
#include <cstdio>

#include "General/Definitions.h"
#include "General/Messages.h"

REGISTER_FIGURE(Prism)

bool Prism::IsPointInside(const Vect3<double>& p) const { return InsideOutline(vert2d, p, GetHeight(), false); }

void Prism::Vertices()
{
    AppendRegularOutline(vert2d, param[NumberOfBasementVertices], param[BasementMajorSemiaxis],
                         param[BasementMinorSemiaxis], 1.0);
}

void AppendRegularOutline(std::vector<Vect2<double>>& vert, double n, double a, double b, double m)
{
    // A count below one (or not a number) is no outline. So is a count
    // beyond 4096: the inside test costs one step per corner at every
    // lattice point, and even on semiaxes of 32767 lattice units 4096
    // corners lie within 0.01 of their ellipse (a Cylinder is the figure
    // for that), while a million-corner outline took minutes to build.
    const double maxCount = 4097.0;
    if (!(n >= 1.0 && n < maxCount)) return;
    const bool star = m != 1.0;
    const size_t count = static_cast<size_t>(n) * (star ? 2 : 1);
    const double delta = TwoPi / static_cast<double>(count);
    vert.reserve(vert.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const double k = (star && i % 2 == 1) ? m : 1.0;
        const double phi = static_cast<double>(i) * delta;
        vert.push_back(Vect2<double>(k * a * std::cos(phi), k * b * std::sin(phi)));
    }
}

void AppendPointOutline(std::vector<Vect2<double>>& vert, const std::vector<double>& param, size_t first)
{
    for (size_t i = first; i + 1 < param.size(); i += 2) vert.push_back(Vect2<double>(param[i], param[i + 1]));
}

bool OutlineCoordinatesPaired(const char* figure, const std::vector<double>& param, size_t first)
{
    const size_t count = param.size() > first ? param.size() - first : 0;
    if (count % 2 == 0) return true;
    Message("%s::ProcessParam. Outline coordinates must come in pairs, %zu given.\n", figure, count);
    return false;
}

void Prism::PostInit(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    FigureOrientedInclinable::PostInit(minn, maxx);
    outlineLo.Set(0.0, 0.0);
    outlineHi.Set(0.0, 0.0);
    for (const Vect2<double>& v : vert2d)
        for (size_t k = 0; k < 2; ++k) {
            if (std::isnan(v[k])) outlineLo[k] = v[k];
            outlineLo[k] = std::min(outlineLo[k], v[k]);
            outlineHi[k] = std::max(outlineHi[k], v[k]);
        }
}

bool Prism::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    lo.Set(outlineLo[0], outlineLo[1], 0);
    hi.Set(outlineHi[0], outlineHi[1], std::max(0.0, GetHeight()));
    if (std::isnan(GetHeight())) hi[2] = GetHeight();
    return true;
}
