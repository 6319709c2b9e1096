// The two site rules side by side: the scan of the construction benchmarks'
// strings at the batch limits under each rule (one core), and the cost per
// site of a figure's own answer: the implicit ball against Ellipsoid.
//
// Build messages go to standard error; run with 2>/dev/null for a clean
// table.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "General/Threads.h"
#include "bench/TimedBuild.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/Figures/Figure.h"

namespace {

const char* const strings[] = {
    "Ellipsoid(z,60,60,60,0);",
    "Ellipsoid(z,60,60,60,0) AND NOT Brick(z,40,40,40,0)&Rotate(x,30)&ShiftB(5,0,0);",
    "Lens(z,20,30,-30,8)&Rotate(x,30);",
    "Ellipsoid(z,60,60,60,0)&Cut(0,0,1,0,0,0);",
    "Ellipsoid(z,40,30,20,0)&Rotate(x,30)&Rotate(z,40);",
    "Torus(z,40,30,12,8)&Rotate(x,60);",
    "Cylinder(x,80,30,20)&Rotate(z,25);",
    "Brick(z,60,50,40,0)&Rotate(z,45);",
};

void Scan(benchmark::State& state, SiteRule rule)
{
    SetThreadCount(1);
    const char* text = strings[state.range(0)];
    ConstructTarget t(nullptr, Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64));
    t.SetSiteRule(rule);
    size_t dipoles = 0;
    if (!TimeBuilds(state, t, text, dipoles)) return;
    state.SetLabel(text);
    state.counters["dipoles"] = static_cast<double>(dipoles);
}

void BM_ScanTruncated(benchmark::State& state) { Scan(state, SitesTruncated); }
void BM_ScanCentre(benchmark::State& state) { Scan(state, SitesCentre); }
BENCHMARK(BM_ScanTruncated)->DenseRange(0, sizeof strings / sizeof strings[0] - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanCentre)->DenseRange(0, sizeof strings / sizeof strings[0] - 1)->Unit(benchmark::kMillisecond);

// Sample asked at every site of -40..40 on each axis, rotated so that every
// site is asked (no runs): the figure's own answer per site.
void PerSite(benchmark::State& state, const char* text)
{
    const std::string s(text);
    std::unique_ptr<Figure> f(Figure::Create(s.substr(0, s.find('(')).c_str()));
    f->SetSiteRule(SitesCentre);
    if (f->FromString(s.c_str() + s.find('(') + 1) == nullptr) {
        state.SkipWithError("the figure does not read");
        return;
    }
    f->PostInit(Vect3<double>(-64, -64, -64), Vect3<double>(64, 64, 64));
    SampleScratch scratch;
    SampleValue value;
    const int r = 40;
    size_t inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (int x = -r; x <= r; ++x)
            for (int y = -r; y <= r; ++y)
                for (int z = -r; z <= r; ++z)
                    inside += f->Sample(Vect3<short int>(static_cast<short int>(x), static_cast<short int>(y),
                                                         static_cast<short int>(z)),
                                        value, scratch);
        benchmark::DoNotOptimize(inside);
    }
    const double sites = (2.0 * r + 1) * (2.0 * r + 1) * (2.0 * r + 1);
    state.counters["sites/s"] = benchmark::Counter(sites, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["inside"] = static_cast<double>(inside);
}

void BM_PerSiteEllipsoid(benchmark::State& state) { PerSite(state, "Ellipsoid(z,30,30,30,0)&Rotate(x,30)"); }
void BM_PerSiteBall(benchmark::State& state) { PerSite(state, "Ball(z,30,0)&Rotate(x,30)"); }
void BM_PerSiteImplicitBall(benchmark::State& state)
{
    PerSite(state, "Implicit(z,\"x^2 + y^2 + z^2 - 900\")&Rotate(x,30)");
}
void BM_PerSiteImplicitRadius(benchmark::State& state) { PerSite(state, "Implicit(z,\"r - 30\")&Rotate(x,30)"); }
BENCHMARK(BM_PerSiteEllipsoid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerSiteBall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerSiteImplicitBall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerSiteImplicitRadius)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
