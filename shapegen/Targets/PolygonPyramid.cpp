#include "shapegen/Targets/PolygonPyramid.h"

REGISTER_FIGURE(PolygonPyramid)

const char* PolygonPyramid::ProcessParam(const char* text)
{
    const char* r = Pyramid::ProcessParam(text);
    if (r == nullptr) return nullptr;
    if (OutlineCoordinatesPaired(myName.c_str(), param, FirstPointX)) return r;
    parserCurPos = static_cast<size_t>(r - text);
    return nullptr;
}

void PolygonPyramid::Vertices() { AppendPointOutline(vert2d, param, FirstPointX); }
