#ifndef FFTKIT_FFTENGINEGPFAFT_H
#define FFTKIT_FFTENGINEGPFAFT_H

#include <cstdint>
#include <memory>
#include <vector>

#include "fftkit/AbstractFftEngine.h"

namespace gpfa {
struct Factoring;
}
class ThreadPool;

// The computing engine: the 3-D transform as one set of 1-D multiple
// transforms per axis, each in place by the generalized prime factor
// algorithm for lengths 2^p 3^q 5^r, in natural order. Inadmissible lengths
// are reported on standard output as
// " *** WARNING!!!<n> IS NOT A LEGAL VALUE OF N ***" and left untransformed.
//
// Where the strides of an axis would make the kernels thrash the cache, its
// lines go through a small contiguous scratch block, at most 256 KiB a
// thread, kept by the engine between transforms. The lines of each axis are
// shared among the threads of the process-wide setting (GetThreadCount,
// General/Threads.h), which run on the process's shared pool
// (General/ThreadPool.h: started when first needed, parked between jobs)
// or, while another job holds that, on a pool the engine keeps. Neither
// changes a bit of the results: every line meets the same double
// operations in the same order.
class FftEngineGpfaft : public AbstractFftEngine {
public:
    FftEngineGpfaft();
    ~FftEngineGpfaft() override;

    // Builds the tables of the axes whose length changed; keeps the others.
    void Init(unsigned nX, unsigned nY, unsigned nZ) override;
    // Appends " - using GPFA package from Vessimar".
    void SayHello(char* buffer) override;
    // Sets itself up for the dimensions (no Init needed before), then
    // transforms along x, y and z: each z plane along x and then y, then
    // the lines along z (with few planes for the threads: x, y and z one
    // after the other). An inadmissible axis is warned about as one call
    // along x, one per z plane along y and one along z would be, and left
    // as it is; the others are done.
    void DoFFT(Complex* ccc, unsigned mx, unsigned my, unsigned mz, FftDirection isign) override;

    // Fills the n entries of trigs, zeroed by the caller, with the groups of
    // 2^p, 3^q and 5^r roots of unity, in this order; entry k of the group of
    // ni is exp(2 pi i ((k * kink) mod ni) / ni) with kink = (n / ni) mod ni.
    // Entries after the groups stay (0, 0). False, with a warning and
    // nothing written, when n is not admissible.
    bool Setgpfa(Complex* trigs, unsigned n);
    // lot transforms of length n in place: element m of transform l is
    // ab[l * jump + m * inc]. trigs is the table of n. False, with a warning
    // and ab unchanged, when n is not admissible. The lines are shared among
    // the threads of the process-wide setting.
    bool Gpfa(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, int lot, FftDirection isign);

    // The parts of the transform that belong to the factors 2^mm, 3^mm and
    // 5^mm of n; trigs points to that factor's group of the table. Called by
    // Gpfa in the order 2, 3, 5.
    void Gpfa2f(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, unsigned mm, int lot, FftDirection isign);
    void Gpfa3f(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, unsigned mm, int lot, FftDirection isign);
    void Gpfa5f(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, unsigned mm, int lot, FftDirection isign);

    // cs[q] = trigs[(q + 1) * kk] with its sine part times s, q < num.
    static void LoadTrigs(Complex* cs, unsigned num, const Complex* trigs, unsigned kk, double s);

protected:
    // Rebuilds trig for the length N unless n already is N; n becomes N even
    // when N is rejected, so the rejection is not repeated.
    void ElementaryInit(unsigned& n, unsigned N, Complex*& trig);
    // Prints the warning for an inadmissible length.
    static void WarnLength(unsigned n);
    // Sets f up for the length n with its table; false, after `calls`
    // warnings (one for each call along the axis the plain driver would
    // make), when n is not admissible.
    bool Prepare(gpfa::Factoring& f, Complex* trigs, unsigned n, unsigned calls);
    // Scratch blocks for `threads` workers of `each` values; the engine
    // keeps the largest it has needed.
    Complex* Scratch(int threads, size_t each);

    Complex* trigX;
    Complex* trigY;
    Complex* trigZ;
    uint32_t mxold;
    uint32_t myold;
    uint32_t mzold;
    std::vector<Complex> scratch;
    std::unique_ptr<ThreadPool> pool; // used while the process's shared pool is busy
};

#endif
