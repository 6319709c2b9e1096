// Granules at a volume fraction of 0.3, balls 4 dipoles across, in a host of
// about 10^6 dipoles: should take under 1 s on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "shapegen/Granules.h"

static void BM_GranulesInABall(benchmark::State& state)
{
    const int r = 62; // 997 841 sites
    std::vector<DipoleIndexed> host;
    for (int x = -r; x <= r; ++x)
        for (int y = -r; y <= r; ++y)
            for (int z = -r; z <= r; ++z)
                if (x * x + y * y + z * z <= r * r)
                    host.emplace_back(Vect3<short int>(static_cast<short int>(x), static_cast<short int>(y),
                                                       static_cast<short int>(z)),
                                      -1, Vect3<unsigned char>(1, 1, 1));
    GranuleRequest rq;
    rq.diameter = static_cast<double>(state.range(0));
    rq.fraction = 0.3;
    rq.seeded = true;
    // Seeds run 1, 2, 3 and so on, so each iteration places a different arrangement, yet every
    // call of the benchmark starts again from 1 and repeats the same sequence.
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Each placement starts from an unchanged copy of the host; copying about a million
        // dipoles happens with the timer paused, so it does not count.
        std::vector<DipoleIndexed> dipoles = host;
        rq.seed = seed++;
        state.ResumeTiming();
        GranuleResult result;
        if (!PlaceGranules(dipoles, rq, result)) {
            state.SkipWithError("fraction not reached");
            return;
        }
        benchmark::DoNotOptimize(dipoles.data());
    }
    state.counters["host"] = static_cast<double>(host.size());
}
// The argument is the diameter: at fraction 0.3, about 299 000 sites, that is roughly 8 900 balls
// for 4 and 1 100 for 8.
BENCHMARK(BM_GranulesInABall)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
