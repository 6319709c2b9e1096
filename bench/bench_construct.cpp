// Speed of the lattice scan of a construction string at the batch limits
// -64..64 (129^3 = 2 146 689 points), and the memory that collecting the
// dipoles of a full box costs.
//
// Build messages go to standard error; run with 2>/dev/null for a clean
// table.

#include <cstdio>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "General/Threads.h"
#include "bench/TimedBuild.h"
#include "shapegen/ConstructTarget.h"

namespace {

const Vect3<double> minn(-64, -64, -64);
const Vect3<double> maxx(64, 64, 64);

// Resident memory now and at its peak, in bytes.
size_t ResidentBytes()
{
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

size_t PeakResidentBytes()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return static_cast<size_t>(u.ru_maxrss) * 1024;
}

// The construction figures are for one core: the scan's threads would
// otherwise be started for every build, however small.
void Scan(benchmark::State& state, const char* text, double limit = 64.0)
{
    SetThreadCount(1);
    ConstructTarget t(nullptr, Vect3<double>(-limit, -limit, -limit), Vect3<double>(limit, limit, limit));
    size_t dipoles = 0;
    if (!TimeBuilds(state, t, text, dipoles)) return;
    const double side = 2.0 * limit + 1.0;
    state.counters["points/s"] = benchmark::Counter(side * side * side, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["dipoles"] = static_cast<double>(dipoles);
}

// Runs first, so that the peak resident memory is this build's: the full box
// as the target vector plus what collecting it costs on top.
void BM_FullBoxMemory(benchmark::State& state)
{
    const size_t before = ResidentBytes();
    size_t dipoles = 0;
    size_t peak = 0;
    for (auto _ : state) {
        ConstructTarget t(nullptr, minn, maxx);
        t.FromString(std::string("Brick(z,200,200,200,0);"));
        t.Build();
        dipoles = t.Dipoles().size();
        peak = PeakResidentBytes();
    }
    const double perDipole = dipoles > 0 ? static_cast<double>(peak - before) / dipoles : 0.0;
    state.counters["dipoles"] = static_cast<double>(dipoles);
    state.counters["peak_rss_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["rss_growth_B/dipole"] = perDipole;
    state.counters["beyond_target_B/dipole"] = perDipole - static_cast<double>(sizeof(DipoleIndexed));
}
BENCHMARK(BM_FullBoxMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScanEllipsoid(benchmark::State& state) { Scan(state, "Ellipsoid(z,60,60,60,0);"); }
BENCHMARK(BM_ScanEllipsoid)->Unit(benchmark::kMillisecond);

void BM_ScanEllipsoidWithoutRotatedBrick(benchmark::State& state)
{
    Scan(state, "Ellipsoid(z,60,60,60,0) AND NOT Brick(z,40,40,40,0)&Rotate(x,30)&ShiftB(5,0,0);");
}
BENCHMARK(BM_ScanEllipsoidWithoutRotatedBrick)->Unit(benchmark::kMillisecond);

void BM_ScanClonedBrick(benchmark::State& state) { Scan(state, "Brick(z,20,20,20,0)^Clone(3,30,0,0);"); }
BENCHMARK(BM_ScanClonedBrick)->Unit(benchmark::kMillisecond);

// A small body costs what its bounds cost, whatever the limits: the same
// sphere in the batch limits and in limits four times as wide.
void BM_ScanSmallSphere(benchmark::State& state) { Scan(state, "Ellipsoid(z,16,16,16,0);"); }
BENCHMARK(BM_ScanSmallSphere)->Unit(benchmark::kMillisecond);

void BM_ScanSmallSphereWideLimits(benchmark::State& state) { Scan(state, "Ellipsoid(z,16,16,16,0);", 256.0); }
BENCHMARK(BM_ScanSmallSphereWideLimits)->Unit(benchmark::kMillisecond);

// Figures that bound themselves from their parameters: a lens, a
// hemisphere cut by a plane normal to an axis, and a polyhedron read from a
// file cost their bounds, not the limits.
void BM_ScanLens(benchmark::State& state) { Scan(state, "Lens(z,20,30,-30,8)&Rotate(x,30);"); }
BENCHMARK(BM_ScanLens)->Unit(benchmark::kMillisecond);

void BM_ScanHemisphere(benchmark::State& state) { Scan(state, "Ellipsoid(z,60,60,60,0)&Cut(0,0,1,0,0,0);"); }
BENCHMARK(BM_ScanHemisphere)->Unit(benchmark::kMillisecond);

void BM_ScanPolyhedronFile(benchmark::State& state)
{
    char name[] = "/tmp/bench_polyhedron_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    const std::string corner = "0 0 0\n30 0 0\n0 30 0\n0 0 30\n*\n1 2 3\n1 4 2\n1 3 4\n2 4 3\n";
    const bool written = write(fd, corner.data(), corner.size()) == static_cast<ssize_t>(corner.size());
    close(fd);
    if (written)
        Scan(state, ("Polyhedron(z," + std::string(name) + ")&Rotate(x,20);").c_str());
    else
        state.SkipWithError("cannot write the polyhedron file");
    unlink(name);
}
BENCHMARK(BM_ScanPolyhedronFile)->Unit(benchmark::kMillisecond);

// Strings of several figures, where the walk over the expression costs what
// the figures do: ten balls of radius 12 spread over -40..40, and a nest of
// seven ellipsoids each cut out of the one around it (six levels of AND
// NOT).
const char* const tenBalls =
    "Ellipsoid(z,12,12,12,0)&ShiftB(-40,-40,-40) OR Ellipsoid(z,12,12,12,0)&ShiftB(40,-40,-40) OR "
    "Ellipsoid(z,12,12,12,0)&ShiftB(-40,40,-40) OR Ellipsoid(z,12,12,12,0)&ShiftB(40,40,-40) OR "
    "Ellipsoid(z,12,12,12,0)&ShiftB(-40,-40,40) OR Ellipsoid(z,12,12,12,0)&ShiftB(40,-40,40) OR "
    "Ellipsoid(z,12,12,12,0)&ShiftB(-40,40,40) OR Ellipsoid(z,12,12,12,0)&ShiftB(40,40,40) OR "
    "Ellipsoid(z,12,12,12,0)&ShiftB(0,0,-20) OR Ellipsoid(z,12,12,12,0)&ShiftB(0,0,20);";
void BM_ScanUnionOfTenBalls(benchmark::State& state) { Scan(state, tenBalls); }
BENCHMARK(BM_ScanUnionOfTenBalls)->Unit(benchmark::kMillisecond);

const char* const nest =
    "Ellipsoid(z,60,60,60,0) AND NOT (Ellipsoid(z,50,50,50,0) AND NOT (Ellipsoid(z,40,40,40,0) AND "
    "NOT (Ellipsoid(z,30,30,30,0) AND NOT (Ellipsoid(z,20,20,20,0) AND NOT "
    "(Ellipsoid(z,10,10,10,0) AND NOT Ellipsoid(z,5,5,5,0))))));";
void BM_ScanNestOfEllipsoids(benchmark::State& state) { Scan(state, nest); }
BENCHMARK(BM_ScanNestOfEllipsoids)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
