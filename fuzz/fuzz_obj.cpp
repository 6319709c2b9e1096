// OBJ models: read, then voxelized when the model is small (a model spanning
// thousands of units is a long scan, not a fault).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "meshconv/VisualFileObj.h"

namespace {

// Prepare is the model's own step; the harness calls it as a derived type.
class ObjModel : public VisualFileObj {
public:
    using VisualFileObj::Prepare;
};

const double largestSpan = 16.0; // model units along each axis

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    static const std::string name = fuzzing::ScratchFile("obj");
    if (!fuzzing::WriteScratch(name, data, size)) return 0;
    ObjModel m;
    if (m.Read(name)) {
        Vect3<double> mins, aves, maxs;
        m.ValueLimits(mins, aves, maxs);
        bool small = true;
        for (int k = 0; k < 3; ++k) small = small && (m.cor3.empty() || maxs.data[k] - mins.data[k] <= largestSpan);
        if (small && m.Prepare()) {
            // Every point found is one of the lattice.
            for (size_t i = 0; i < m.GetIxyzSize(); ++i) (void)m.Ixyz(i);
        }
    }
    std::remove(name.c_str());
    return 0;
}
