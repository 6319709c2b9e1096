// Shared by the construction-string harnesses: builds a string and
// completes the target as a solver would. Built with DDA_FUZZ_COST_LIMIT
// (the release fuzz run of fuzz/run.sh) the build runs at the batch
// program's limits and an input whose build takes longer than a budget
// growing with its length aborts: a cost far beyond the size of the problem
// is a finding like a crash. Elsewhere (the sanitizer run and the replay of
// the test suite, where instrumentation makes a full box a hundred times
// slower) the limits are small, so that one input stays fast.
#ifndef FUZZ_FUZZTARGET_H
#define FUZZ_FUZZTARGET_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "General/Vect3.h"
#include "shapegen/ConstructTarget.h"

namespace fuzzing {

#ifdef DDA_FUZZ_COST_LIMIT
constexpr double Limit = 64.0;
#else
constexpr double Limit = 8.0;
#endif

// Seconds an input of `size` bytes may cost at the limits in a release
// build of a harness: 1.5 s plus 1.5 ms a byte of real work, times the
// fourfold slowdown of libFuzzer's coverage instrumentation.
inline double CostBudget(size_t size) { return 6.0 + 0.006 * static_cast<double>(size); }

// Measures one input; with DDA_FUZZ_COST_LIMIT, aborts past the budget.
class CostGuard {
public:
    explicit CostGuard(size_t inputSize) : size(inputSize), start(std::chrono::steady_clock::now()) {}
    ~CostGuard()
    {
#ifdef DDA_FUZZ_COST_LIMIT
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > CostBudget(size)) {
            std::fprintf(stderr, "cost bomb: %zu bytes took %.2f s (budget %.2f s)\n", size, seconds, CostBudget(size));
            std::abort();
        }
#endif
    }
    CostGuard(const CostGuard&) = delete;
    CostGuard& operator=(const CostGuard&) = delete;

private:
    [[maybe_unused]] size_t size;
    std::chrono::steady_clock::time_point start;
};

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
