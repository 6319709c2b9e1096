// Formulas of the formula figure: parsed once, evaluated at a few angles.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shapegen/FormulaProcessor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    FormulaProcessor prc;
    prc.Init();
    if (prc.Parse(text)) {
        static const double angles[][2] = {{0, 0}, {1.5707963267948966, 3.141592653589793}, {-1, 7}, {1e300, -0.0}};
        for (const auto& a : angles) prc.Evaluate(a[0], a[1]);
    }
    return 0;
}
