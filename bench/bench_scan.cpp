// The lattice scan on several threads: the Build call of a sphere of radius
// 128 (8.8 M dipoles in limits -128..128) and of a rotated ellipsoid at 1,
// 2, 4, 8 and all the threads this process may use, and the peak memory
// that Build adds per dipole at each thread count.
//
// The thread count is the benchmark's argument. Build messages go to
// standard error; run with 2>/dev/null for a clean table.

#include <cstdio>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "General/Messages.h"
#include "General/Threads.h"
#include "bench/TimedBuild.h"
#include "shapegen/ConstructTarget.h"

namespace {

const char* const sphere = "Ellipsoid(z,128,128,128,0);";
const Vect3<double> minn(-128, -128, -128);
const Vect3<double> maxx(128, 128, 128);

void Quiet(void*, const char*) {}

// A field of /proc/self/status in bytes ("VmRSS:", "VmHWM:"), 0 when unknown.
size_t StatusBytes(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    size_t kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, field, n) == 0) {
            kb = std::strtoul(line + n, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kb * 1024;
}

// Starts a new peak of the resident set (Linux: clear_refs 5 resets VmHWM).
bool ResetPeak()
{
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f == nullptr) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

void Arguments(benchmark::internal::Benchmark* b)
{
    const int all = AvailableCpuCount();
    for (int n : {1, 2, 4, 8})
        if (n < all) b->Arg(n);
    b->Arg(all);
}

void ScanAtThreads(benchmark::State& state, const char* text)
{
    SetMessageSink(Quiet, nullptr);
    SetThreadCount(static_cast<int>(state.range(0)));
    ConstructTarget t(nullptr, minn, maxx);
    size_t dipoles = 0;
    if (!TimeBuilds(state, t, text, dipoles)) return;
    state.counters["threads"] = static_cast<double>(GetThreadCount());
    state.counters["dipoles/s"] =
        benchmark::Counter(static_cast<double>(dipoles), benchmark::Counter::kIsIterationInvariantRate);
    SetThreadCount(0);
    SetMessageSink(nullptr, nullptr);
}

void BM_ScanSphere128(benchmark::State& state) { ScanAtThreads(state, sphere); }
BENCHMARK(BM_ScanSphere128)->Apply(Arguments)->UseRealTime()->Unit(benchmark::kMillisecond);

// A rotated ellipsoid: every point of its rows is asked (no runs), 4.2 M
// dipoles.
void BM_ScanRotatedEllipsoid(benchmark::State& state)
{
    ScanAtThreads(state, "Ellipsoid(z,128,96,80,0)&Rotate(x,30);");
}
BENCHMARK(BM_ScanRotatedEllipsoid)->Apply(Arguments)->UseRealTime()->Unit(benchmark::kMillisecond);

// The resident memory that one Build adds at its peak, per dipole of the
// target, for a fresh target (nothing held from an earlier build).
void BM_ScanSphere128Memory(benchmark::State& state)
{
    SetMessageSink(Quiet, nullptr);
    SetThreadCount(static_cast<int>(state.range(0)));
    double perDipole = 0.0;
    size_t dipoles = 0;
    for (auto _ : state) {
        ConstructTarget t(nullptr, minn, maxx);
        t.FromString(std::string(sphere));
        const size_t before = StatusBytes("VmRSS:");
        if (!ResetPeak()) {
            state.SkipWithError("the peak resident set cannot be reset here");
            break;
        }
        t.Build();
        const size_t peak = StatusBytes("VmHWM:");
        dipoles = t.Dipoles().size();
        perDipole = dipoles > 0 ? static_cast<double>(peak - before) / static_cast<double>(dipoles) : 0.0;
    }
    state.counters["threads"] = static_cast<double>(GetThreadCount());
    state.counters["dipoles"] = static_cast<double>(dipoles);
    state.counters["peak_B/dipole"] = perDipole;
    SetThreadCount(0);
    SetMessageSink(nullptr, nullptr);
}
BENCHMARK(BM_ScanSphere128Memory)->Apply(Arguments)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
