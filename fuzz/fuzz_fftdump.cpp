// The transform check's dumps as fftcompare reads them: any text is read
// or refused with a message, never read past what it holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Misc/FftDump.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    static const std::string name = fuzzing::ScratchFile("fftdump");
    if (!fuzzing::WriteScratch(name, data, size)) return 0;
    FftDump d;
    if (ReadFftDump(name.c_str(), d)) {
        // A dump that was read holds every element of its extents.
        const size_t total = static_cast<size_t>(d.n[0]) * d.n[1] * d.n[2];
        if (d.re.size() != total || d.im.size() != total) std::abort();
    }
    std::remove(name.c_str());
    return 0;
}
