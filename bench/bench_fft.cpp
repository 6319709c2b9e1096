// The GPFA engine's 3-D transform beside FFTW3 on the same task: the same
// array layout (x fastest), the same exponent sign (+), in place, on 1, 2,
// 4 and 8 threads (the last argument); FFTW plans made with
// FFTW_ESTIMATE (one thread) and with FFTW_MEASURE, their planning not
// timed. The counters show what the GPFA engine allocates: table_bytes
// when it meets new dimensions (its tables, its scratch blocks of at most
// 256 KiB a thread and its threads), transform_bytes in a transform with
// known dimensions (nothing: all of that is kept).
//
// FFTW_MEASURE plans are slow to make; with BENCH_FFTW_WISDOM naming a
// file, the wisdom is read from it at the start and written back at the
// end, so that repeated runs (bench_fft_ratios.py) plan once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "General/Complex.h"
#include "General/Threads.h"
#include "fftkit/AbstractFftEngine.h"
#include "fftkit/FftEngineGpfaft.h"

#ifdef DDA_HAVE_FFTW
#include <fftw3.h>
#endif

// The replaced operators pair malloc with free; GCC's check cannot see
// that new and delete are both ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Bytes allocated with new while counting is on.
static size_t allocated = 0;
static bool counting = false;

void* operator new(size_t n)
{
    if (counting) allocated += n;
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// What f allocates with new.
template <class F> size_t AllocatedBy(F&& f)
{
    allocated = 0;
    counting = true;
    f();
    counting = false;
    return allocated;
}

const int sizes[][3] = {{32, 64, 64}, {64, 64, 64}, {128, 128, 128}, {60, 90, 150}, {256, 256, 64}};

void SizeArgs(benchmark::internal::Benchmark* b)
{
    for (const auto& s : sizes) b->Args({s[0], s[1], s[2], 1});
    b->ArgNames({"mx", "my", "mz", "threads"});
    b->Unit(benchmark::kMillisecond);
}

void SizeThreadArgs(benchmark::internal::Benchmark* b)
{
    for (const auto& s : sizes)
        for (int threads : {1, 2, 4, 8}) b->Args({s[0], s[1], s[2], threads});
    b->ArgNames({"mx", "my", "mz", "threads"});
    b->Unit(benchmark::kMillisecond);
}

std::vector<Complex> Data(size_t count)
{
    std::vector<Complex> v(count);
    unsigned x = 12345;
    for (Complex& c : v) {
        x = x * 1103515245u + 12345u;
        const double re = static_cast<double>(x >> 8) / 16777216.0 - 0.5;
        x = x * 1103515245u + 12345u;
        c.set(re, static_cast<double>(x >> 8) / 16777216.0 - 0.5);
    }
    return v;
}

// Each iteration transforms fresh data, so the values never grow out of range.
template <class Transform> void Run(benchmark::State& state, Transform&& transform, std::vector<Complex>& work)
{
    const std::vector<Complex> fresh = Data(work.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(static_cast<void*>(work.data()), fresh.data(), fresh.size() * sizeof(Complex));
        state.ResumeTiming();
        transform();
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(work.size());
}

void BM_Gpfa(benchmark::State& state)
{
    const unsigned mx = state.range(0), my = state.range(1), mz = state.range(2);
    std::vector<Complex> work(static_cast<size_t>(mx) * my * mz);
    SetThreadCount(static_cast<int>(state.range(3)));
    FftEngineGpfaft engine;
    const size_t tables = AllocatedBy([&] { engine.DoFFT(work.data(), mx, my, mz, FftForward); });
    const size_t scratch = AllocatedBy([&] { engine.DoFFT(work.data(), mx, my, mz, FftForward); });
    state.counters["table_bytes"] = static_cast<double>(tables);
    state.counters["transform_bytes"] = static_cast<double>(scratch);
    Run(
        state, [&] { engine.DoFFT(work.data(), mx, my, mz, FftForward); }, work);
    SetThreadCount(0);
}
BENCHMARK(BM_Gpfa)->Apply(SizeThreadArgs);

#ifdef DDA_HAVE_FFTW
void RunFftw(benchmark::State& state, unsigned flags)
{
    const int mx = state.range(0), my = state.range(1), mz = state.range(2);
    std::vector<Complex> work(static_cast<size_t>(mx) * my * mz);
    fftw_complex* p = reinterpret_cast<fftw_complex*>(work.data());
    fftw_plan_with_nthreads(static_cast<int>(state.range(3)));
    // FFTW's last dimension runs fastest, and its backward sign is +.
    fftw_plan plan = fftw_plan_dft_3d(mz, my, mx, p, p, FFTW_BACKWARD, flags);
    Run(
        state, [&] { fftw_execute(plan); }, work);
    fftw_destroy_plan(plan);
}
void BM_FftwEstimate(benchmark::State& state) { RunFftw(state, FFTW_ESTIMATE); }
void BM_FftwMeasure(benchmark::State& state) { RunFftw(state, FFTW_MEASURE); }
BENCHMARK(BM_FftwEstimate)->Apply(SizeArgs);
BENCHMARK(BM_FftwMeasure)->Apply(SizeThreadArgs);
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef DDA_HAVE_FFTW
    fftw_init_threads();
    const char* wisdom = std::getenv("BENCH_FFTW_WISDOM");
    if (wisdom != nullptr && *wisdom != '\0') fftw_import_wisdom_from_filename(wisdom);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef DDA_HAVE_FFTW
    if (wisdom != nullptr && *wisdom != '\0') fftw_export_wisdom_to_filename(wisdom);
#endif
    return 0;
}
