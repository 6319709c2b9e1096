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

#include <benchmark/benchmark.h>

#include "bench/BumpyBall.h"
#include "shapegen/ConstructTarget.h"

namespace {

class Scratch {
public:
    Scratch()
    {
        char name[] = "/tmp/bench_writers_XXXXXX";
        if (::mkdtemp(name) != nullptr) dir = name;
    }
    ~Scratch()
    {
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

const Scratch& Folder()
{
    static Scratch scratch;
    return scratch;
}

// The sphere of radius 64, built once.
ConstructTarget& Sphere()
{
    static ConstructTarget* target = [] {
        ConstructTarget* t = new ConstructTarget(nullptr, Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64));
        t->FromString(std::string("Ellipsoid(z,64,64,64,0);"));
        t->Build();
        return t;
    }();
    return *target;
}

off_t FileSize(const std::string& name)
{
    struct stat s;
    return ::stat(name.c_str(), &s) == 0 ? s.st_size : 0;
}

void BM_SaveShapeFile(benchmark::State& state)
{
    ConstructTarget& t = Sphere();
    const std::string name = Folder().Path("sphere.out");
    for (auto _ : state)
        if (!t.Save(name.c_str())) state.SkipWithError("the shape file was not written");
    state.counters["dipoles"] = static_cast<double>(t.Dipoles().size());
    state.counters["MB"] = static_cast<double>(FileSize(name)) / 1e6;
    state.SetBytesProcessed(state.iterations() * FileSize(name));
}
BENCHMARK(BM_SaveShapeFile)->Unit(benchmark::kMillisecond);

void BM_SaveVtr(benchmark::State& state)
{
    ConstructTarget& t = Sphere();
    const std::string prefix = Folder().Path("sphere");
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
    const std::string name = Folder().Path("inmemory.out");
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
    const std::string name = Folder().Path("streamed.out");
    for (auto _ : state) {
        ConstructTarget t(nullptr, Vect3<double>(-l, -l, -l), Vect3<double>(l, l, l));
        t.FromString(SphereText(static_cast<int>(state.range(0))));
        if (!t.SaveStreamed(name.c_str())) state.SkipWithError("the streamed file was not written");
    }
    state.counters["MB"] = static_cast<double>(FileSize(name)) / 1e6;
    std::remove(name.c_str());
}
BENCHMARK(BM_SphereStreamed)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MeshvoxEndToEnd(benchmark::State& state)
{
    const bench::ObjFile model(*bench::BumpyBall(bench::SizeOf(50000)));
    if (model.path.empty()) {
        state.SkipWithError("cannot write the model file");
        return;
    }
    const std::string output = Folder().Path("ball.txt");
    const std::string listing = Folder().Path("ball.log");
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (std::freopen(listing.c_str(), "w", stderr) == nullptr) ::_exit(127);
            ::execl(DDA_MESHVOX, DDA_MESHVOX, model.path.c_str(), output.c_str(), "4", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("meshvox failed");
    }
    state.counters["shape_MB"] = static_cast<double>(FileSize(output)) / 1e6;
    state.counters["listing_MB"] = static_cast<double>(FileSize(listing)) / 1e6;
}
BENCHMARK(BM_MeshvoxEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
