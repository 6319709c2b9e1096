#ifndef BENCH_TIMEDBUILD_H
#define BENCH_TIMEDBUILD_H

#include <string>

#include <benchmark/benchmark.h>

#include "shapegen/ConstructTarget.h"

// Parses text into t and times its Build over the benchmark's iterations
// (the parse is not timed), leaving the dipoles of the last build in
// dipoles. A string that does not parse ends the benchmark with an error and
// gives false.
inline bool TimeBuilds(benchmark::State& state, ConstructTarget& t, const char* text, size_t& dipoles)
{
    dipoles = 0;
    if (!t.FromString(std::string(text))) {
        state.SkipWithError("the construction string does not parse");
        return false;
    }
    for (auto _ : state) {
        t.Build();
        dipoles = t.Dipoles().size();
        benchmark::DoNotOptimize(dipoles);
    }
    return true;
}

#endif
