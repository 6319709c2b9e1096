// What the playground does for each edit, natively: check the string,
// parse it, scan the limits -64..64, complete the target for a solver. The
// page's module runs the same calls on one thread (its figures come from
// web/tests/timing.mjs --limits 64).
//
// Build messages go to standard error; run with 2>/dev/null for a clean
// table.

#include <string>

#include <benchmark/benchmark.h>

#include "General/Threads.h"
#include "shapegen/ConstructCheck.h"
#include "shapegen/ConstructTarget.h"

namespace {

void Edit(benchmark::State& state, const char* text)
{
    SetThreadCount(1);
    size_t dipoles = 0;
    for (auto _ : state) {
        const CheckReport report = CheckConstruction(text);
        benchmark::DoNotOptimize(report.bounds);
        ConstructTarget t(nullptr, Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64));
        if (!t.FromString(std::string(text)) || !t.Build()) {
            state.SkipWithError("the construction string does not build");
            return;
        }
        t.PostBuild();
        dipoles = t.Dipoles().size();
        benchmark::DoNotOptimize(dipoles);
    }
    state.counters["dipoles"] = static_cast<double>(dipoles);
}

void BM_EditSphere32(benchmark::State& state) { Edit(state, "Ellipsoid(z,32,32,32,0);"); }
BENCHMARK(BM_EditSphere32)->Unit(benchmark::kMillisecond);

void BM_EditSphere64(benchmark::State& state) { Edit(state, "Ellipsoid(z,64,64,64,0);"); }
BENCHMARK(BM_EditSphere64)->Unit(benchmark::kMillisecond);

void BM_EditEllipsoid60(benchmark::State& state) { Edit(state, "Ellipsoid(z,60,60,60,0);"); }
BENCHMARK(BM_EditEllipsoid60)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
