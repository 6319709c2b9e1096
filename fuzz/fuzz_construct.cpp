// Construction strings: parsed, built (at the batch limits in the
// release cost run) and completed.
#include <memory>

#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fuzzing::CostGuard guard(size);
    std::unique_ptr<ConstructTarget> t(fuzzing::MakeTarget());
    if (t->FromString(text)) fuzzing::BuildAndComplete(*t);
    return 0;
}
