// Speed of the target writers on T threads, each timed region one call as a
// user makes it, each call replacing the file the one before wrote; the
// files land in a scratch folder under /tmp (a disk's file system, not
// memory: check with df), the size in MB as a counter:
//
//   BM_SaveVtiSphere100/T    SaveVti of a sphere of radius 100 (4.2 million
//                            dipoles): the block compression
//   BM_SaveVtrSphere100/T    SaveVtr of the same, the ASCII series
//   BM_SaveShapeSphere64/T   Save (the shape file) of a sphere of radius 64
//                            (1.1 million dipoles, 46 MB)
//   BM_SaveAddaSphere64/T    SaveAdda of the same
//   BM_StreamedSphere512/T   SaveCompletedStreamed of a sphere of radius 512
//                            (562 million dipoles) to /dev/null, both scans
//                            included, with the bytes per second of output
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "General/Threads.h"
#include "bench/BenchFiles.h"
#include "shapegen/AddaWriter.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/TargetVti.h"

namespace {

double FileMB(const std::string& name)
{
    struct stat s;
    return ::stat(name.c_str(), &s) == 0 ? static_cast<double>(s.st_size) / 1e6 : 0.0;
}

void BM_SaveVtiSphere100(benchmark::State& state)
{
    ConstructTarget& t = benchfiles::Sphere(100, true);
    SetThreadCount(static_cast<int>(state.range(0)));
    const std::string name = benchfiles::Folder().Path("sphere.vti");
    for (auto _ : state)
        if (!SaveVti(t, name)) state.SkipWithError("the .vti file was not written");
    SetThreadCount(0);
    state.counters["MB"] = FileMB(name);
}
BENCHMARK(BM_SaveVtiSphere100)->Arg(1)->Arg(2)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveVtrSphere100(benchmark::State& state)
{
    ConstructTarget& t = benchfiles::Sphere(100, true);
    SetThreadCount(static_cast<int>(state.range(0)));
    const std::string prefix = benchfiles::Folder().Path("sphere");
    for (auto _ : state)
        if (!t.SaveVtr(prefix)) state.SkipWithError("the VTK series was not written");
    SetThreadCount(0);
    state.counters["MB"] = FileMB(prefix + "_1.vtr");
}
BENCHMARK(BM_SaveVtrSphere100)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveShapeSphere64(benchmark::State& state)
{
    ConstructTarget& t = benchfiles::Sphere(64, true);
    SetThreadCount(static_cast<int>(state.range(0)));
    const std::string name = benchfiles::Folder().Path("sphere64.out");
    for (auto _ : state)
        if (!t.Save(name.c_str())) state.SkipWithError("the shape file was not written");
    SetThreadCount(0);
    state.counters["MB"] = FileMB(name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileMB(name) * 1e6));
}
BENCHMARK(BM_SaveShapeSphere64)->Arg(1)->Arg(2)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveAddaSphere64(benchmark::State& state)
{
    ConstructTarget& t = benchfiles::Sphere(64, true);
    SetThreadCount(static_cast<int>(state.range(0)));
    const std::string name = benchfiles::Folder().Path("sphere64.geom");
    for (auto _ : state)
        if (!SaveAdda(t, name.c_str(), "sphere")) state.SkipWithError("the ADDA file was not written");
    SetThreadCount(0);
    state.counters["MB"] = FileMB(name);
}
BENCHMARK(BM_SaveAddaSphere64)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamedSphere512(benchmark::State& state)
{
    SetThreadCount(static_cast<int>(state.range(0)));
    const double l = 512;
    ConstructTarget t(nullptr, Vect3<double>(-l, -l, -l), Vect3<double>(l, l, l));
    t.FromString(std::string("Ellipsoid(z,512,512,512,0);"));
    for (auto _ : state)
        if (!t.SaveCompletedStreamed("/dev/null")) state.SkipWithError("the streamed file was not written");
    SetThreadCount(0);
    // 562 176 102 dipoles of 45 bytes and the header: the file's size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 25298 * 1000000LL);
}
BENCHMARK(BM_StreamedSphere512)->Arg(15)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
