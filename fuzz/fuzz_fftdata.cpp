// The transform data of the pool program's second check: the input is the
// start of the data file, the rest of its 131 072 lines are whole, so that
// damaged lines anywhere in the first part are reached.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "targetpool/Tests/TestGpfaftFftEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    static std::string rest;
    if (rest.empty()) {
        char line[96];
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 64; ++y)
                for (int z = 0; z < 64; ++z) {
                    std::snprintf(line, sizeof line, "%4d%4d%4d%25.16e%25.16e\n", x, y, z, 0.5, -0.25);
                    rest += line;
                }
    }
    static const std::string name = fuzzing::ScratchFile("fftdata");
    FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    // The whole lines after those the input replaces.
    const size_t skip = std::min(rest.size(), (size / 63) * 63);
    std::fwrite(rest.data() + skip, 1, rest.size() - skip, f);
    std::fclose(f);
    f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) return 0;
    Array3F<Complex> a;
    a.Dimension(32, 64, 64);
    if (ReadTransformData(f, a)) {
        // Data that was read is finite everywhere.
        const Complex* c = a.GetData();
        for (size_t i = 0; i < 32 * 64 * 64; ++i)
            if (!std::isfinite(c[i].re) || !std::isfinite(c[i].im)) std::abort();
    }
    std::fclose(f);
    std::remove(name.c_str());
    return 0;
}
