// Evaluation of a parsed formula is the inner step of the formula solid's
// lattice scan: it runs once per lattice point and must not allocate.
#include <benchmark/benchmark.h>

#include "shapegen/FormulaProcessor.h"

static void BM_FormulaEvaluate(benchmark::State& state)
{
    FormulaProcessor prc;
    if (!prc.Parse("10+2*sin[3*L]*cos[2*F]+abs[sqrt[L*L+F*F]-1]^2.")) {
        state.SkipWithError("formula not parsed");
        return;
    }
    double L = 0.1, F = 0.2, sum = 0;
    for (auto _ : state) {
        sum += prc.Evaluate(L, F);
        L += 1e-6;
        F -= 1e-6;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormulaEvaluate);

static void BM_FormulaParse(benchmark::State& state)
{
    FormulaProcessor prc;
    for (auto _ : state) benchmark::DoNotOptimize(prc.Parse("10+2*sin[3*L]*cos[2*F]+abs[sqrt[L*L+F*F]-1]^2."));
}
BENCHMARK(BM_FormulaParse);

BENCHMARK_MAIN();
