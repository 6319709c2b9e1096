// Growing fractal aggregates: 1 000 monomers should take under 0.2 s and
// 10 000 under 2 s on one core, at the soot values Df 1.8 and kf 1.3.
#include <benchmark/benchmark.h>

#include "shapegen/FractalAggregate.h"

static void Grow(benchmark::State& state, AggregationMethod method)
{
    FractalAggregateRequest rq;
    rq.count = static_cast<size_t>(state.range(0));
    rq.fractalDimension = 1.8;
    rq.prefactor = 1.3;
    rq.method = method;
    rq.seeded = true;
    // Each iteration grows a different aggregate, yet every run starts again at seed 1, so both
    // methods and all sizes meet the same sequence of seeds.
    std::uint64_t seed = 1;
    unsigned restarts = 0;
    for (auto _ : state) {
        rq.seed = seed++;
        FractalAggregate a;
        if (!GrowFractalAggregate(rq, a)) {
            state.SkipWithError("no aggregate grown");
            return;
        }
        restarts += a.restarts;
        // Uses the result, so that the compiler cannot drop the growth as dead work.
        benchmark::DoNotOptimize(a.spheres.data());
    }
    // The sum is divided by the iterations, so 6 restarts in 4 iterations show as 1.5.
    state.counters["restarts"] = benchmark::Counter(restarts, benchmark::Counter::kAvgIterations);
    // Counts monomers, not aggregates, as items, which makes the rates of different sizes
    // comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

static void BM_AggregateClusterCluster(benchmark::State& state) { Grow(state, AggregationMethod::ClusterCluster); }
BENCHMARK(BM_AggregateClusterCluster)->Arg(300)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_AggregateParticleCluster(benchmark::State& state) { Grow(state, AggregationMethod::ParticleCluster); }
BENCHMARK(BM_AggregateParticleCluster)->Arg(300)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
