/*
 * Computes the 3-D transform from 1-D line transforms, with a table of roots per axis that is
 * rebuilt when that axis changes length. DoFFT sets up the tables, pairs each with the factor
 * counts of its length, chooses blocking, thread count and scratch, and then lets workers take
 * lines from shared queues. Gpfa does the same for one set of lines with a table from its caller.
 * Both use the engine's one scratch vector, so two transforms must not run on an engine at once.
 */
#include "fftkit/FftEngineGpfaft.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "General/Definitions.h"
#include "General/ThreadPool.h"
#include "General/Threads.h"
#include "fftkit/GpfaLines.h"
#include "fftkit/GpfaPasses.h"

FftEngineGpfaft::FftEngineGpfaft() : trigX(nullptr), trigY(nullptr), trigZ(nullptr), mxold(0), myold(0), mzold(0)
{
    // The base constructor has just set method to FftMethod_End, so this assignment has to follow
    // it.
    method = FftMethod_GPFAFT;
}

FftEngineGpfaft::~FftEngineGpfaft()
{
    delete[] trigX;
    delete[] trigY;
    delete[] trigZ;
    trigX = trigY = trigZ = nullptr;
}

void FftEngineGpfaft::Init(unsigned nX, unsigned nY, unsigned nZ)
{
    ElementaryInit(nx, nX, trigX);
    ElementaryInit(ny, nY, trigY);
    ElementaryInit(nz, nZ, trigZ);
}

void FftEngineGpfaft::ElementaryInit(unsigned& n, unsigned N, Complex*& trig)
{
    if (N == n) return;
    delete[] trig;
    trig = nullptr;
    // Should the allocation fail, the axis is left without a table and with
    // length 0, so that the next set-up builds it afresh.
    n = 0;
    if (N == 0) {
        WarnLength(N);
        return;
    }
    trig = new Complex[N]();
    Setgpfa(trig, N);
    n = N;
}

void FftEngineGpfaft::SayHello(char* buffer) { std::strcat(buffer, " - using GPFA package from Vessimar"); }

void FftEngineGpfaft::WarnLength(unsigned n)
{
    std::printf(" *** WARNING!!!%10d IS NOT A LEGAL VALUE OF N ***\n", static_cast<int>(n));
}

bool FftEngineGpfaft::Setgpfa(Complex* trigs, unsigned n)
{
    unsigned nj[3];
    if (!PrimeDecompose(n, nj)) {
        WarnLength(n);
        return false;
    }
    const double twopi = Pi + Pi;
    const unsigned factors[3] = {2, 3, 5};
    unsigned i = 0;
    for (int f = 0; f < 3; ++f) {
        if (nj[f] == 0) continue;
        const unsigned ni = powint(factors[f], nj[f]);
        // For n = 12 the group of 4 has kink = 3 and holds the roots at 0, 3, 2 and 1 quarter
        // turns; the group of 3 has kink = 4 mod 3 = 1. Together they fill 7 of the 12 entries.
        const unsigned kink = (n / ni) % ni;
        const double del = twopi / static_cast<double>(ni);
        unsigned kk = 0;
        for (unsigned k = 0; k < ni; ++k) {
            const double angle = static_cast<double>(kk) * del;
            trigs[i++].set(std::cos(angle), std::sin(angle));
            kk += kink;
            // kk and kink are both below ni, so one subtraction is enough to wrap.
            if (kk >= ni) kk -= ni;
        }
    }
    return true;
}

void FftEngineGpfaft::LoadTrigs(Complex* cs, unsigned num, const Complex* trigs, unsigned kk, double s)
{
    // Index q + 1 skips the root 1, which needs no multiplication. With s = -1 the roots are
    // conjugated, so one table serves both directions.
    for (unsigned q = 0; q < num; ++q) cs[q] = trigs[(q + 1) * kk].MultIm(s);
}

// Gives the kernels the roots as plain doubles, re and im alternating; cs needs room for 2 * num
// of them, with num capped at the 7 that the local array holds.
void gpfa::LoadFactors(double* cs, unsigned num, const Complex* trigs, unsigned kk, double s)
{
    Complex loaded[7];
    if (num > 7) num = 7;
    FftEngineGpfaft::LoadTrigs(loaded, num, trigs, kk, s);
    for (unsigned q = 0; q < num; ++q) {
        cs[2 * q] = loaded[q].re;
        cs[2 * q + 1] = loaded[q].im;
    }
}

Complex* FftEngineGpfaft::Scratch(int threads, size_t each)
{
    // Blocks start on a cache line: 3 values more leave room to align.
    const size_t need = static_cast<size_t>(threads) * each + 3;
    // Growing may move the storage, so pointers from an earlier call are invalid afterwards.
    if (scratch.size() < need) scratch.resize(need);
    const uintptr_t at = reinterpret_cast<uintptr_t>(scratch.data());
    return scratch.data() + ((64 - at % 64) % 64) / sizeof(Complex);
}

namespace {

// Points of work that pay for one more thread.
const size_t pointsPerThread = 32768;

// Counts whole portions of 32768 points: a 32^3 box gives 1 and stays on one thread, a 64^3 box
// gives 8 and uses at most 8, fewer if the process setting is lower.
int ThreadsFor(size_t points)
{
    const size_t byWork = points / pointsPerThread;
    if (byWork < 2) return 1;
    const int wanted = GetThreadCount();
    return byWork < static_cast<size_t>(wanted) ? static_cast<int>(byWork) : wanted;
}

} // namespace

bool FftEngineGpfaft::Gpfa(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, int lot, FftDirection isign)
{
    gpfa::Factoring f{trigs, static_cast<int>(n), {0, 0, 0}};
    if (!PrimeDecompose(n, f.nj)) {
        WarnLength(n);
        return false;
    }
    const gpfa::Blocking b = gpfa::ChooseBlocking(f.n, inc, jump);
    // A lot of zero or less must not reach the cast to size_t, where a negative value would become
    // huge.
    const int threads = lot > 0 ? ThreadsFor(static_cast<size_t>(n) * lot) : 1;
    PoolLease lease(&pool);
    gpfa::TransformLot(f, ab, inc, jump, lot, isign, b, threads, lease.Pool(), Scratch(threads, b.Elements(f.n)));
    return true;
}

// The table pointer is copied, so this must run after Init, which may replace the table.
bool FftEngineGpfaft::Prepare(gpfa::Factoring& f, Complex* trigs, unsigned n, unsigned calls)
{
    f.trigs = trigs;
    f.n = static_cast<int>(n);
    if (PrimeDecompose(n, f.nj)) return true;
    for (unsigned c = 0; c < calls; ++c) WarnLength(n);
    return false;
}

void FftEngineGpfaft::DoFFT(Complex* ccc, unsigned mx, unsigned my, unsigned mz, FftDirection isign)
{
    Init(mx, my, mz);
    gpfa::Factoring fx{}, fy{}, fz{};
    const bool xOk = Prepare(fx, trigX, mx, 1);
    const bool yOk = mz > 0 && Prepare(fy, trigY, my, mz);
    const bool zOk = Prepare(fz, trigZ, mz, 1);
    // Returning only now lets a zero mx or mz still get its warning from Prepare.
    if (mx == 0 || my == 0 || mz == 0) return;

    const int imx = static_cast<int>(mx);
    const int imy = static_cast<int>(my);
    const int imz = static_cast<int>(mz);
    const size_t plane = static_cast<size_t>(mx) * my;
    const gpfa::Blocking none{0, 0};
    const gpfa::Blocking bx = xOk ? gpfa::ChooseBlocking(imx, 1, imx) : none;
    const gpfa::Blocking by = yOk ? gpfa::ChooseBlocking(imy, imx, 1) : none;
    const gpfa::Blocking bz = zOk ? gpfa::ChooseBlocking(imz, imx * imy, 1) : none;
    // Each worker reuses one block for all three axes, so the block takes the largest size needed.
    size_t each = bx.Elements(imx);
    if (by.Elements(imy) > each) each = by.Elements(imy);
    if (bz.Elements(imz) > each) each = bz.Elements(imz);
    const int threads = ThreadsFor(plane * mz);
    Complex* blocks = Scratch(threads, each);

    // With enough planes for the threads, each plane is done along x and
    // then along y while it is in the cache; else the axes follow each
    // other, the lines of each shared among the threads.
    const bool byPlanes = imz >= 4 * threads;
    const gpfa::LotChunks yChunks = gpfa::ChunksOf(imx, by, threads);
    // A phase ends when its items are done, not when every worker has come:
    // a worker whose thread wakes late takes what is left and holds up no one.
    WorkQueue planes(byPlanes ? imz : 0);
    WorkLatch planesDone(byPlanes ? imz : 0);
    // Without x work in this mode the count is 0, and the wait on xDone has nothing to wait for.
    const size_t xCount = !byPlanes && xOk ? static_cast<size_t>(imy) * imz : 0;
    gpfa::GuidedLines xLines(static_cast<int>(xCount), bx, threads);
    WorkLatch xDone(xCount);
    const size_t yCount = !byPlanes && yOk ? static_cast<size_t>(imz) * yChunks.Items() : 0;
    WorkQueue yLines(yCount);
    WorkLatch yDone(yCount);
    gpfa::GuidedLines zLines(zOk ? imx * imy : 0, bz, threads);
    // Run by every worker. The waits keep the axes in order: a line along y or z crosses many
    // lines of the axis before it, so all of those must be finished first.
    auto body = [&](ThreadTeam&, int worker) {
        Complex* mine = blocks + worker * each;
        if (byPlanes) {
            for (int k; planes.Take(k);) {
                Complex* p = ccc + k * plane;
                if (xOk) gpfa::TransformLines(fx, p, 1, imx, 0, imy, isign, bx, mine);
                if (yOk) gpfa::TransformLines(fy, p, imx, 1, 0, imx, isign, by, mine);
                planesDone.CountDown();
            }
            planesDone.Wait();
        } else {
            // Lines are numbered through the whole box: line l starts at l * mx, so a range may
            // run on from one plane into the next.
            for (int first, last; xLines.Take(first, last);) {
                gpfa::TransformLines(fx, ccc, 1, imx, first, last, isign, bx, mine);
                xDone.CountDown(static_cast<size_t>(last - first));
            }
            xDone.Wait();
            for (int item; yLines.Take(item);) {
                // An item encodes plane and chunk: with 3 chunks a plane, item 7 is chunk 1 of
                // plane 2.
                const int k = item / yChunks.Items(), part = item % yChunks.Items();
                gpfa::TransformLines(fy, ccc + k * plane, imx, 1, yChunks.First(part), yChunks.Last(part), isign, by,
                                     mine);
                yDone.CountDown();
            }
            yDone.Wait();
        }
        // No latch follows, as no later axis depends on z.
        for (int first, last; zLines.Take(first, last);)
            gpfa::TransformLines(fz, ccc, imx * imy, 1, first, last, isign, bz, mine);
    };
    PoolLease lease(&pool);
    lease.Pool().Run(threads, body);
}
