// The pool list of targetpool: read by the program's own reader, then the
// first entries are parsed and built as the pool does, on small limits (the
// pool's own limits would make one input take seconds).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz/FuzzTarget.h"
// The program's list reader, compiled into the harness as into the program.
#include "targetpool/Tests/TestParser.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    static const std::string name = fuzzing::ScratchFile("poollist");
    if (!fuzzing::WriteScratch(name, data, size)) return 0;
    FILE* f = std::fopen(name.c_str(), "r");
    if (f == nullptr) return 0;
    const std::vector<PoolEntry> pool = ReadPoolList(f);
    std::fclose(f);
    std::remove(name.c_str());
    const size_t built = pool.size() < 3 ? pool.size() : 3;
    std::unique_ptr<ConstructTarget> t(fuzzing::MakeTarget());
    for (size_t i = 0; i < built; ++i) {
        t->Reset();
        if (t->FromString(pool[i].first)) t->Build();
    }
    return 0;
}
