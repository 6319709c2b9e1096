/*
 * Checks that the outline coordinates come in pairs, then picks the point test by outline length.
 */
#include "shapegen/Targets/PolygonPrism.h"

REGISTER_FIGURE(PolygonPrism)

const char* PolygonPrism::ProcessParam(const char* text)
{
    const char* r = Prism::ProcessParam(text);
    if (r == nullptr) return nullptr;
    if (OutlineCoordinatesPaired(myName.c_str(), param, FirstPointX)) return r;
    parserCurPos = static_cast<size_t>(r - text);
    return nullptr;
}

void PolygonPrism::Vertices()
{
    AppendPointOutline(vert2d, param, FirstPointX);
    // A short outline is asked faster edge by edge.
    bands.Clear();
    // With 32 points the bands stay empty, which sends IsPointInside to Prism's test; 33 build
    // them.
    if (vert2d.size() > 32) bands.Build(vert2d);
}

bool PolygonPrism::IsPointInside(const Vect3<double>& p) const
{
    if (bands.Empty()) return Prism::IsPointInside(p);
    double scale;
    // A failed height check skips the bands.
    return OutlineScale(p[2], GetHeight(), false, scale) && bands.Inside(p[0], p[1]);
}
