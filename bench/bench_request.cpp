// The request behind the front doors: a check learns a model's bounds from
// its vertices, so its memory does not grow with the model's scale; a build
// reads the model once and voxelizes it once. The peak resident memory is
// the process's: the check runs first.
#include <sys/resource.h>

#include <string>

#include <benchmark/benchmark.h>

#include "General/Messages.h"
#include "shapegen/TargetRequest.h"

namespace {

void Quiet(void*, MessageKind, const char*) {}

double PeakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void Run(benchmark::State& state, const std::string& text, RequestStage stage)
{
    MessageSinkScope quiet(&Quiet, nullptr);
    TargetRequest request;
    request.text = text;
    request.stage = stage;
    size_t dipoles = 0;
    for (auto _ : state) {
        const TargetResult r = RunTargetRequest(request);
        if (!r.Ok()) state.SkipWithError("the request failed");
        dipoles = r.target ? r.target->Dipoles().size() : 0;
        benchmark::DoNotOptimize(r.report.hi);
    }
    state.counters["dipoles"] = static_cast<double>(dipoles);
    state.counters["peak_rss_MB"] = PeakMegabytes();
}

// A 20-unit model at scale 65: some 10^10 lattice points inside it.
void BM_CheckModelAtScale65(benchmark::State& state)
{
    Run(state, "Graphics(65," DDA_SOURCE_DIR "/Misc/test.obj);", StageCheck);
}
BENCHMARK(BM_CheckModelAtScale65)->Unit(benchmark::kMillisecond);

void BM_BuildModelAtScale20(benchmark::State& state)
{
    Run(state, "Graphics(20," DDA_SOURCE_DIR "/Misc/test.obj);", StageBuild);
}
BENCHMARK(BM_BuildModelAtScale20)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
