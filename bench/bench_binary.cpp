// Speed of the binary target files beside the ASCII VTK series, on a sphere
// of radius 100 (4.2 million dipoles), each timed region one call as a user
// makes it; the files land on the working disk (a scratch folder in the
// current directory), the size in MB as a counter:
//
//   BM_SaveVtiSphere100/T    SaveVti on T threads (the block compression)
//   BM_SaveVtrSphere100      SaveVtr, the ASCII series it replaces
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "General/Threads.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/TargetVti.h"

namespace {

class Scratch {
public:
    Scratch()
    {
        char name[] = "bench_binary_XXXXXX";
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

ConstructTarget& Sphere100()
{
    static ConstructTarget* target = [] {
        ConstructTarget* t =
            new ConstructTarget(nullptr, Vect3<double>(-100, -100, -100), Vect3<double>(100, 100, 100));
        t->FromString(std::string("Ellipsoid(z,100,100,100,0);"));
        t->Build();
        t->PostBuild();
        return t;
    }();
    return *target;
}

double FileMB(const std::string& name)
{
    struct stat s;
    return ::stat(name.c_str(), &s) == 0 ? static_cast<double>(s.st_size) / 1e6 : 0.0;
}

void BM_SaveVtiSphere100(benchmark::State& state)
{
    ConstructTarget& t = Sphere100();
    SetThreadCount(static_cast<int>(state.range(0)));
    const std::string name = Folder().Path("sphere.vti");
    for (auto _ : state)
        if (!SaveVti(t, name)) state.SkipWithError("the .vti file was not written");
    SetThreadCount(0);
    state.counters["MB"] = FileMB(name);
}
BENCHMARK(BM_SaveVtiSphere100)->Arg(1)->Arg(2)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveVtrSphere100(benchmark::State& state)
{
    ConstructTarget& t = Sphere100();
    const std::string prefix = Folder().Path("sphere");
    for (auto _ : state)
        if (!t.SaveVtr(prefix)) state.SkipWithError("the VTK series was not written");
    state.counters["MB"] = FileMB(prefix + "_1.vtr");
}
BENCHMARK(BM_SaveVtrSphere100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
