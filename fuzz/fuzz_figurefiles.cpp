// Data files of the figures that read one: the first byte picks the figure,
// the rest is the file, written to a scratch file that the construction
// string names; built (at the batch limits in the
// release cost run) and completed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz/FuzzTarget.h"

namespace {

// "%s" stands for the file name.
const char* const constructions[] = {
    "Polyhedron(z,%s)",                         // vertices, '*', faces
    "FromFile(%s)",                             // a shape file
    "Aggregate(1,%s)",                          // a sphere list
    "Aggregate(0.5,%s)&ShiftB(1,0,0)",          // scaled, with an operator
    "Gauss(z,4,0.5,0,1,%s)",                    // a coefficient file
    "Envelope(1,%s)",                           // Bezier patches
    "Ellipsoid(z,%s)",                          // parameters of a movable figure
    "Brick(x,%s)&Rotate(z,30)",                 // the same, rotated
    "PolygonPrism(z,%s)",                       // an outline given as parameters
    "StarlikePyramid(y,%s)",                    // another outline figure
    "Torus(z,%s)",                              // a figure of four parameters
    "Ellipsoid(z,2,2,2,0) OR Polyhedron(y,%s)", // a file figure in a set expression
    "Graphics(%s)",                             // a model (the scratch file is named .obj)
    "Graphics(3,%s)&Rotate(x,20)",              // scaled and rotated
};
const size_t constructionCount = sizeof constructions / sizeof constructions[0];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    static const std::string figureFile = fuzzing::ScratchFile("figure");
    // The models' readers go by the extension.
    static const std::string modelFile = figureFile.substr(0, figureFile.size() - 4) + ".obj";
    const char* construction = constructions[data[0] % constructionCount];
    const std::string& name = std::string(construction).compare(0, 9, "Graphics(") == 0 ? modelFile : figureFile;
    if (!fuzzing::WriteScratch(name, data + 1, size - 1)) return 0;
    char text[512];
    std::snprintf(text, sizeof text, construction, name.c_str());
    const fuzzing::CostGuard guard(size);
    std::unique_ptr<ConstructTarget> t(fuzzing::MakeTarget());
    if (t->FromString(text)) fuzzing::BuildAndComplete(*t);
    std::remove(name.c_str());
    return 0;
}
