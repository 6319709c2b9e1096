// Construction strings read from a file (several lines joined), built
// (at the batch limits in the release cost run) and completed.
#include <memory>

#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    static const std::string name = fuzzing::ScratchFile("construct");
    if (!fuzzing::WriteScratch(name, data, size)) return 0;
    const fuzzing::CostGuard guard(size);
    std::unique_ptr<ConstructTarget> t(fuzzing::MakeTarget());
    if (t->FromFile(name.c_str())) fuzzing::BuildAndComplete(*t);
    std::remove(name.c_str());
    return 0;
}
