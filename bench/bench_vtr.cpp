// Writing speed of the VTK rectilinear-grid writer: one scalar and one
// vector array over a cubic grid, values per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "General/ArrayF.h"
#include "vtrwriter/Vtr.h"

namespace {

// mkstemp fills in the Xs with a name not in use and creates that file. The file is removed at
// once because only the name is wanted, as a prefix for the writer's own files.
std::string ScratchPrefix()
{
    char name[] = "/tmp/bench_vtr.XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(name);
    }
    return name;
}

void Fill(Array3F<double>& a, unsigned n, double scale)
{
    a.Dimension(n, n, n);
    // Values repeat every 97 elements in storage order, so with scale 0.5 element 100 holds 1.5.
    for (size_t i = 0; i < a.GetTotalSize(); ++i) a.GetData()[i] = scale * static_cast<double>(i % 97);
}

void BM_WriteScalar3d(benchmark::State& state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    std::vector<double> c(n);
    // Dividing by 2.0 makes the subtraction floating point; in unsigned arithmetic the lower half
    // would wrap around. For n = 32 the coordinates run from -16 to 15.
    for (unsigned i = 0; i < n; ++i) c[i] = i - n / 2.0;
    Array3F<double> a;
    Fill(a, n, 1.0);
    const std::string prefix = ScratchPrefix();
    for (auto _ : state) {
        // A new writer for each iteration puts opening, mesh, closing and collecting inside the
        // timing, so the rate is that of a whole file.
        Vtr w;
        w.OpenFile(prefix, -1, -1, -1);
        w.WriteMesh3d(c.data(), c.data(), c.data(), n, n, n);
        w.WriteScalar3d("Composition", a);
        w.CloseFile();
        w.CollectFile();
    }
    std::remove((prefix + "_1.vtr").c_str());
    std::remove((prefix + ".pvd").c_str());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n) * n * n);
}
BENCHMARK(BM_WriteScalar3d)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_WriteVector3d(benchmark::State& state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    std::vector<double> c(n);
    for (unsigned i = 0; i < n; ++i) c[i] = i;
    Array3F<double> x, y, z;
    // The scales keep the components distinct: element 4 is the vector (4, 2, 1).
    Fill(x, n, 1.0);
    Fill(y, n, 0.5);
    Fill(z, n, 0.25);
    const std::string prefix = ScratchPrefix();
    for (auto _ : state) {
        Vtr w;
        w.OpenFile(prefix, -1, -1, -1);
        w.WriteMesh3d(c.data(), c.data(), c.data(), n, n, n);
        w.WriteVector3d("Field", x, y, z, n, n, n);
        w.CloseFile();
        w.CollectFile();
    }
    std::remove((prefix + "_1.vtr").c_str());
    std::remove((prefix + ".pvd").c_str());
    // Six values per point: the 3-vector and its three components.
    state.SetItemsProcessed(state.iterations() * 6 * static_cast<int64_t>(n) * n * n);
}
BENCHMARK(BM_WriteVector3d)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
