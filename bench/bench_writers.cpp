// Speed of the writers, each timed region one call as a user makes it:
//
//   BM_SaveShapeFile      AbstractTarget::Save of a sphere of radius 64
//                         (about 1.1 million dipoles)
//   BM_SaveVtr            ConstructTarget::SaveVtr of the same target
//   BM_StreamedSphere512  ConstructTarget::SaveStreamed of a sphere of
//                         radius 512 (562 million dipoles) to /dev/null, with
//                         the process's peak resident memory (run it alone:
//                         --benchmark_filter=Streamed.*512)
//   BM_SphereInMemory/256 Build then Save of a sphere of radius 256 to a file
//   BM_SphereStreamed/256 SaveStreamed of the same sphere to a file
//   BM_DdatargetStreamed/512  `ddatarget build --stream -o /dev/null` of the
//                         sphere of radius 512, run as a process, with the
//                         process's peak resident memory
//   BM_DdatargetStreamed/256, BM_DdatargetInMemory/256  `ddatarget build` of
//                         the sphere of radius 256 to a file, with and
//                         without --stream, with their peak resident memory
//   BM_MeshvoxEndToEnd    the meshvox program, run as a process, on a closed
//                         model of about 50 000 triangles scaled by 4 (the
//                         voxelizer benchmark's largest model at four times
//                         its size): reading, voxelizing, the listing on
//                         standard error (to a file) and the shape file
//
// The files land in a scratch folder under /tmp and are removed at the end.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchFiles.h"
#include "bench/BumpyBall.h"
#include "shapegen/ConstructTarget.h"

namespace {

off_t FileSize(const std::string& name)
{
    struct stat s;
    return ::stat(name.c_str(), &s) == 0 ? s.st_size : 0;
}

void BM_SaveShapeFile(benchmark::State& state)
{
    ConstructTarget& t = benchfiles::Sphere(64, false);
    const std::string name = benchfiles::Folder().Path("sphere.out");
    for (auto _ : state)
        if (!t.Save(name.c_str())) state.SkipWithError("the shape file was not written");
    state.counters["dipoles"] = static_cast<double>(t.Dipoles().size());
    state.counters["MB"] = static_cast<double>(FileSize(name)) / 1e6;
    state.SetBytesProcessed(state.iterations() * FileSize(name));
}
BENCHMARK(BM_SaveShapeFile)->Unit(benchmark::kMillisecond);

void BM_SaveVtr(benchmark::State& state)
{
    ConstructTarget& t = benchfiles::Sphere(64, false);
    const std::string prefix = benchfiles::Folder().Path("sphere");
    for (auto _ : state)
        if (!t.SaveVtr(prefix)) state.SkipWithError("the VTK series was not written");
    state.counters["dipoles"] = static_cast<double>(t.Dipoles().size());
    state.counters["MB"] = static_cast<double>(FileSize(prefix + "_1.vtr")) / 1e6;
    state.SetBytesProcessed(state.iterations() * FileSize(prefix + "_1.vtr"));
}
BENCHMARK(BM_SaveVtr)->Unit(benchmark::kMillisecond);

size_t PeakResidentBytes()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return static_cast<size_t>(u.ru_maxrss) * 1024;
}

std::string SphereText(int radius)
{
    const std::string d = std::to_string(radius);
    return "Ellipsoid(z," + d + "," + d + "," + d + ",0);";
}

void BM_StreamedSphere512(benchmark::State& state)
{
    const double l = 512;
    ConstructTarget t(nullptr, Vect3<double>(-l, -l, -l), Vect3<double>(l, l, l));
    t.FromString(SphereText(512));
    for (auto _ : state)
        if (!t.SaveStreamed("/dev/null")) state.SkipWithError("the streamed file was not written");
    state.counters["peak_rss_MB"] = static_cast<double>(PeakResidentBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StreamedSphere512)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SphereInMemory(benchmark::State& state)
{
    const double l = static_cast<double>(state.range(0));
    const std::string name = benchfiles::Folder().Path("inmemory.out");
    size_t dipoles = 0;
    for (auto _ : state) {
        ConstructTarget t(nullptr, Vect3<double>(-l, -l, -l), Vect3<double>(l, l, l));
        t.FromString(SphereText(static_cast<int>(state.range(0))));
        t.Build();
        if (!t.Save(name.c_str())) state.SkipWithError("the shape file was not written");
        dipoles = t.Dipoles().size();
    }
    state.counters["dipoles"] = static_cast<double>(dipoles);
    state.counters["MB"] = static_cast<double>(FileSize(name)) / 1e6;
    std::remove(name.c_str());
}
BENCHMARK(BM_SphereInMemory)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SphereStreamed(benchmark::State& state)
{
    const double l = static_cast<double>(state.range(0));
    const std::string name = benchfiles::Folder().Path("streamed.out");
    for (auto _ : state) {
        ConstructTarget t(nullptr, Vect3<double>(-l, -l, -l), Vect3<double>(l, l, l));
        t.FromString(SphereText(static_cast<int>(state.range(0))));
        if (!t.SaveStreamed(name.c_str())) state.SkipWithError("the streamed file was not written");
    }
    state.counters["MB"] = static_cast<double>(FileSize(name)) / 1e6;
    std::remove(name.c_str());
}
BENCHMARK(BM_SphereStreamed)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);

// Runs the program with the arguments, its standard error into errFile;
// false when it did not exit with 0. peak: its peak resident memory.
bool RunProgram(const std::vector<std::string>& args, const std::string& errFile, size_t& peak)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (std::freopen(errFile.c_str(), "w", stderr) == nullptr) ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage u{};
    if (child < 0 || ::wait4(child, &status, 0, &u) != child) return false;
    peak = static_cast<size_t>(u.ru_maxrss) * 1024;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#ifdef DDA_DDATARGET
void DdatargetBuild(benchmark::State& state, bool stream, const std::string& output)
{
    std::vector<std::string> args = {DDA_DDATARGET, "build", SphereText(static_cast<int>(state.range(0))),
                                     "-q",          "-o",    output};
    if (stream) args.push_back("--stream");
    size_t peak = 0;
    for (auto _ : state)
        if (!RunProgram(args, benchfiles::Folder().Path("ddatarget.log"), peak))
            state.SkipWithError("ddatarget failed");
    state.counters["peak_rss_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    if (output != "/dev/null") {
        state.counters["MB"] = static_cast<double>(FileSize(output)) / 1e6;
        std::remove(output.c_str());
    }
}

void BM_DdatargetStreamed(benchmark::State& state)
{
    DdatargetBuild(state, true,
                   state.range(0) > 256 ? std::string("/dev/null") : benchfiles::Folder().Path("streamed.out"));
}
BENCHMARK(BM_DdatargetStreamed)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DdatargetInMemory(benchmark::State& state)
{
    DdatargetBuild(state, false, benchfiles::Folder().Path("inmemory.out"));
}
BENCHMARK(BM_DdatargetInMemory)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

void BM_MeshvoxEndToEnd(benchmark::State& state)
{
    const bench::ObjFile model(*bench::BumpyBall(bench::SizeOf(50000)));
    if (model.path.empty()) {
        state.SkipWithError("cannot write the model file");
        return;
    }
    const std::string output = benchfiles::Folder().Path("ball.txt");
    const std::string listing = benchfiles::Folder().Path("ball.log");
    size_t peak = 0;
    for (auto _ : state)
        if (!RunProgram({DDA_MESHVOX, model.path, output, "4"}, listing, peak)) state.SkipWithError("meshvox failed");
    state.counters["shape_MB"] = static_cast<double>(FileSize(output)) / 1e6;
    state.counters["listing_MB"] = static_cast<double>(FileSize(listing)) / 1e6;
}
BENCHMARK(BM_MeshvoxEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
