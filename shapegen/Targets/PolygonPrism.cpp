/*
 * Accepts a parameter list only if its coordinates pair up, and turns them into the outline; on
 * failure parserCurPos marks the list's end.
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

void PolygonPrism::Vertices() { AppendPointOutline(vert2d, param, FirstPointX); }
