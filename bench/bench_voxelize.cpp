// Voxelizing a closed model: the solid-angle sum costs faces x samples
// evaluations; the crossing count costs the crossings of each sample row.
// Models are bumpy closed balls of about 1 000, 20 000 and 50 000 triangles,
// at about 64^3 samples (the first two) and about 2 million samples.
//
//   BM_ReadAndPrepare/<faces>         reading the model from an OBJ file and
//                                     the whole Prepare by crossing counts
//   BM_PrepareCrossings/<faces>       the whole Prepare by crossing counts
//   BM_PrepareSolidAngle/<faces>      the whole Prepare by solid-angle sums
//   BM_SolidAngleSamples/<faces>      the sum at a spread subset of the
//                                     samples; estimated_prepare_s is the
//                                     time of the whole Prepare that way
//   BM_PrepareOpen/<faces>            the whole Prepare of the ball with a
//                                     cap cut away (an open mesh: the tree
//                                     of faces, the exact sum where its
//                                     bounds cannot decide)
//   BM_OpenExactSamples/<faces>       the exact sum on that open mesh at the
//                                     spread subset; estimated_prepare_s as
//                                     above (the cost without the tree)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BumpyBall.h"
#include "meshconv/VisualFileObj.h"

namespace {

using bench::BumpyBall;
using bench::ModelSize;
using bench::ObjFile;
using bench::SizeOf;

void Report(benchmark::State& state, const VisualFileObj& model)
{
    const double samples = static_cast<double>(model.nbx * model.nby * model.nbz);
    state.counters["faces"] = static_cast<double>(model.face.size());
    state.counters["samples"] = samples;
    state.counters["points"] = static_cast<double>(model.GetIxyzSize());
    state.counters["by_solid_angle"] = static_cast<double>(model.SamplesBySolidAngle());
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PrepareCrossings(benchmark::State& state)
{
    const ModelSize size = SizeOf(static_cast<int>(state.range(0)));
    std::unique_ptr<VisualFileObj> model;
    for (auto _ : state) {
        state.PauseTiming();
        model = BumpyBall(size);
        state.ResumeTiming();
        model->PrepareLattice();
    }
    if (!model->PreparedByCrossings()) state.SkipWithError("the model did not take the crossing count");
    Report(state, *model);
}
BENCHMARK(BM_PrepareCrossings)->Arg(1000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ReadAndPrepare(benchmark::State& state)
{
    const ObjFile file(*BumpyBall(SizeOf(static_cast<int>(state.range(0)))));
    if (file.path.empty()) {
        state.SkipWithError("cannot write the model file");
        return;
    }
    std::unique_ptr<VisualFileObj> model;
    for (auto _ : state) {
        model.reset(new VisualFileObj);
        model->Read(file.path);
        model->PrepareLattice();
    }
    if (!model->PreparedByCrossings()) state.SkipWithError("the model did not take the crossing count");
    Report(state, *model);
}
BENCHMARK(BM_ReadAndPrepare)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_PrepareSolidAngle(benchmark::State& state)
{
    const ModelSize size = SizeOf(static_cast<int>(state.range(0)));
    std::unique_ptr<VisualFileObj> model;
    for (auto _ : state) {
        state.PauseTiming();
        model = BumpyBall(size);
        model->UseSolidAngleOnly(true);
        state.ResumeTiming();
        model->PrepareLattice();
    }
    Report(state, *model);
    const double evaluations = static_cast<double>(model->face.size() * model->nbx * model->nby * model->nbz);
    state.counters["evaluations/s"] = benchmark::Counter(evaluations, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PrepareSolidAngle)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The ball without the faces whose corners all lie above 0.6 of its height.
std::unique_ptr<VisualFileObj> OpenBall(const ModelSize& size)
{
    std::unique_ptr<VisualFileObj> model = BumpyBall(size);
    std::vector<Reference<VisualFile::Item<double>>> kept;
    for (const auto& f : model->face) {
        bool above = true;
        for (int k = 0; k < 3; ++k)
            if (model->cor3[static_cast<size_t>(f->value.data[k])]->value.data[2] <= 0.6 * size.az) above = false;
        if (!above) kept.push_back(f);
    }
    model->face = kept;
    return model;
}

void BM_PrepareOpen(benchmark::State& state)
{
    const ModelSize size = SizeOf(static_cast<int>(state.range(0)));
    std::unique_ptr<VisualFileObj> model;
    for (auto _ : state) {
        state.PauseTiming();
        model = OpenBall(size);
        state.ResumeTiming();
        model->PrepareLattice();
    }
    if (model->PreparedByCrossings()) state.SkipWithError("the open model took the crossing count");
    Report(state, *model);
    state.counters["by_exact_sum"] = static_cast<double>(model->SamplesByExactSum());
}
BENCHMARK(BM_PrepareOpen)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void SpreadSamples(benchmark::State& state, std::unique_ptr<VisualFileObj> model)
{
    model->PrepareLattice(); // for the grid counts
    const size_t nx = model->nbx, ny = model->nby, nz = model->nbz;
    // 512 samples spread over the grid's box, inside and outside the model.
    const int subset = 512;
    Vect3<double> mins, aves, maxs;
    model->ValueLimits(mins, aves, maxs);
    const Vect3<double> centre = (mins + maxs) * 0.5;
    size_t inside = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < subset; ++k) {
            const double jx = std::fmod(k * 0.618034, 1.0) - 0.5, jy = std::fmod(k * 0.754878, 1.0) - 0.5,
                         jz = std::fmod(k * 0.569840, 1.0) - 0.5;
            const Vect3<double> p(centre.data[0] + 1.1 * std::floor(jx * nx),
                                  centre.data[1] + 1.1 * std::floor(jy * ny),
                                  centre.data[2] + 1.1 * std::floor(jz * nz));
            inside += model->PolyhedronContainsPoint3d(p) ? 1 : 0;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(inside);
    const double samples = static_cast<double>(nx * ny * nz);
    const double perSample = seconds / (static_cast<double>(state.iterations()) * subset);
    state.counters["faces"] = static_cast<double>(model->face.size());
    state.counters["samples"] = samples;
    state.counters["evaluations/s"] = benchmark::Counter(static_cast<double>(model->face.size()) * subset,
                                                         benchmark::Counter::kIsIterationInvariantRate);
    state.counters["estimated_prepare_s"] = perSample * samples;
}

void BM_SolidAngleSamples(benchmark::State& state)
{
    SpreadSamples(state, BumpyBall(SizeOf(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_SolidAngleSamples)->Arg(1000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_OpenExactSamples(benchmark::State& state)
{
    SpreadSamples(state, OpenBall(SizeOf(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_OpenExactSamples)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
