// Short inputs whose cost once grew far beyond the size of their problem:
// each case is one construction (parsed and built, PostInit included) at the
// batch limits -64..64 on one thread, with the peak resident memory of the
// process after it. Every case should finish within a few seconds and a
// gigabyte.
//
// Build messages go to standard error; run with 2>/dev/null for a clean
// table.

#include <cmath>
#include <cstdio>
#include <string>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "General/Threads.h"
#include "shapegen/ConstructTarget.h"

namespace {

double PeakResidentMB()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark that does not fall when memory
    // is freed, so a case reports at least the peak of the cases run before it.
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The separator goes only between pieces: "a", 3 and "," give "a,a,a". An n of 0 gives an empty
// string.
std::string Repeat(const std::string& piece, int n, const std::string& between = "")
{
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? between : "") + piece;
    return s;
}

// The name is fixed, so a later call with the same name overwrites the file. The path is returned
// even when the file could not be opened.
std::string TempFile(const char* name, const std::string& text)
{
    const std::string path = "/tmp/dda_bench_costs_" + std::string(name);
    FILE* f = std::fopen(path.c_str(), "w");
    if (f != nullptr) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    return path;
}

void Build(benchmark::State& state, const std::string& text, const Vect3<double>& minn = Vect3<double>(-64, -64, -64),
           const Vect3<double>& maxx = Vect3<double>(64, 64, 64))
{
    SetThreadCount(1);
    size_t dipoles = 0;
    for (auto _ : state) {
        ConstructTarget t(nullptr, minn, maxx);
        if (!t.FromString(text)) {
            state.SkipWithError("the construction string does not parse");
            return;
        }
        t.Build();
        dipoles = t.Dipoles().size();
        benchmark::DoNotOptimize(dipoles);
    }
    state.counters["dipoles"] = static_cast<double>(dipoles);
    state.counters["peakMB"] = PeakResidentMB();
}

void ThickPlane(benchmark::State& s) { Build(s, "Plane(1000,0,0,1,0,0,0);"); }
void ThickGrating(benchmark::State& s) { Build(s, "Grating(200,0,0,1,0,0,0,4,2);"); }
void ThickLine(benchmark::State& s) { Build(s, "Line(200,-60,-60,-60,60,60,60,-60,60,-60);"); }
void ThickBezier(benchmark::State& s) { Build(s, "Bezier(100,-60,-60,0,0,60,0,60,-60,0,60,60,60);"); }
void TwentyCloneGroups(benchmark::State& s)
{
    Build(s, "Ellipsoid(z,20,20,20,0)^Clone(" + Repeat("100,1,0,0,100,0,1,0", 10, ",") + ");");
}
// Twenty groups of 200 copies over a brick that fills the limits.
void CloneGroupsOverAFullBrick(benchmark::State& s)
{
    Build(s, "Brick(z,128,128,128,0)^Clone(" + Repeat("200,1,0,0,200,0,1,0", 10, ",") + ");");
}
void GaussHighDegree(benchmark::State& s) { Build(s, "Gauss(z,100,1.2,3,5);"); }
// Degree 100 of variance 5: a rough, spiky body whose series the grid of
// directions cannot bound.
void GaussRough(benchmark::State& s) { Build(s, "Gauss(z,100,5,1.5,5);"); }
void GraphicsLargeCube(benchmark::State& s)
{
    const std::string obj = TempFile("cube.obj", "v -300 -300 -300\nv 300 -300 -300\nv 300 300 -300\nv -300 300 -300\n"
                                                 "v -300 -300 300\nv 300 -300 300\nv 300 300 300\nv -300 300 300\n"
                                                 "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
    Build(s, "Graphics(" + obj + ");");
}
// A convex polyhedron of 9 800 faces: a latitude-longitude net round a
// sphere of radius 60.
void PolyhedronManyFaces(benchmark::State& s)
{
    const int rings = 50, sectors = 100;
    std::string text;
    char line[96];
    auto vertex = [&](double t, double p) {
        std::snprintf(line, sizeof line, "%.9f %.9f %.9f\n", 60 * std::sin(t) * std::cos(p),
                      60 * std::sin(t) * std::sin(p), 60 * std::cos(t));
        text += line;
    };
    vertex(0, 0);
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < sectors; ++j) vertex(M_PI * i / rings, 2 * M_PI * j / sectors);
    vertex(M_PI, 0);
    text += "*\n";
    const int last = 1 + (rings - 1) * sectors + 1;
    auto at = [&](int i, int j) { return 2 + (i - 1) * sectors + j % sectors; };
    auto face = [&](int a, int b, int c) {
        std::snprintf(line, sizeof line, "%d %d %d\n", a, b, c);
        text += line;
    };
    // Corners counterclockwise seen from outside: (v0 - v1) x (v2 - v1) out.
    for (int j = 0; j < sectors; ++j) face(1, at(1, j + 1), at(1, j));
    for (int i = 1; i < rings - 1; ++i)
        for (int j = 0; j < sectors; ++j) {
            face(at(i, j), at(i, j + 1), at(i + 1, j));
            face(at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
        }
    for (int j = 0; j < sectors; ++j) face(last, at(rings - 1, j), at(rings - 1, j + 1));
    Build(s, "Polyhedron(z," + TempFile("ball.txt", text) + ");");
}
// A prism over a circle of 100 000 outline points.
void PolygonPrismLongOutline(benchmark::State& s)
{
    std::string text;
    char line[64];
    for (int k = 0; k < 100000; ++k) {
        std::snprintf(line, sizeof line, "%.9f %.9f\n", 60 * std::cos(2 * M_PI * k / 100000),
                      60 * std::sin(2 * M_PI * k / 100000));
        text += line;
    }
    Build(s, "PolygonPrism(z,40," + TempFile("outline.txt", text) + ");");
}
// A tetrahedron whose four faces are listed 250 000 times.
void GraphicsRepeatedFaces(benchmark::State& s)
{
    std::string obj = "v 0 0 0\nv 10 0 0\nv 0 10 0\nv 0 0 10\n";
    for (int k = 0; k < 250000; ++k) obj += "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    Build(s, "Graphics(" + TempFile("tetrahedra.obj", obj) + ");");
}
// An empty difference of two large cylinders within the limits their bounds
// give (as found for a string without limits): every row by runs.
void EmptyCylinderPair(benchmark::State& s)
{
    Build(s, "Cylinder(z,1200,600,600) AND NOT Cylinder(z,1200,600,600);", Vect3<double>(-602, -602, -2),
          Vect3<double>(602, 602, 1202));
}
void HundredThousandNots(benchmark::State& s) { Build(s, Repeat("NOT ", 100000) + "Ellipsoid(z,10,10,10,0);"); }
void ThousandOrs(benchmark::State& s) { Build(s, Repeat("Ellipsoid(z,10,10,10,0)", 1000, " OR ") + ";"); }

} // namespace

BENCHMARK(ThickPlane)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ThickGrating)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ThickLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ThickBezier)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TwentyCloneGroups)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CloneGroupsOverAFullBrick)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GaussHighDegree)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GaussRough)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GraphicsLargeCube)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PolyhedronManyFaces)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PolygonPrismLongOutline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GraphicsRepeatedFaces)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(EmptyCylinderPair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(HundredThousandNots)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ThousandOrs)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
