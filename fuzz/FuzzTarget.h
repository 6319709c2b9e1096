// Shared by the construction-string harnesses: builds a string on small
// limits (one input stays fast) and completes the target as a solver would.
#ifndef FUZZ_FUZZTARGET_H
#define FUZZ_FUZZTARGET_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "General/Vect3.h"
#include "shapegen/ConstructTarget.h"

namespace fuzzing {

constexpr double Limit = 8.0;

inline ConstructTarget* MakeTarget()
{
    return new ConstructTarget(nullptr, Vect3<double>(-Limit, -Limit, -Limit), Vect3<double>(Limit, Limit, Limit));
}

inline void BuildAndComplete(ConstructTarget& t)
{
    if (t.Build()) t.PostBuild();
}

// A private scratch file for harnesses that read files.
inline std::string ScratchFile(const char* tag)
{
    return "/tmp/dda_fuzz_" + std::string(tag) + "_" + std::to_string(static_cast<long>(::getpid())) + ".txt";
}

inline bool WriteScratch(const std::string& name, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace fuzzing

#endif
