#ifndef FFTKIT_FFTENGINEGPFAFT_H
#define FFTKIT_FFTENGINEGPFAFT_H

#include <cstdint>

#include "fftkit/AbstractFftEngine.h"

// The computing engine: the 3-D transform as one set of 1-D multiple
// transforms per axis, each in place by the generalized prime factor
// algorithm for lengths 2^p 3^q 5^r, in natural order, without scratch
// arrays. Inadmissible lengths are reported on standard output as
// " *** WARNING!!!<n> IS NOT A LEGAL VALUE OF N ***" and left untransformed.
class FftEngineGpfaft : public AbstractFftEngine {
public:
    FftEngineGpfaft();
    ~FftEngineGpfaft() override;

    // Builds the tables of the axes whose length changed; keeps the others.
    void Init(unsigned nX, unsigned nY, unsigned nZ) override;
    // Appends " - using GPFA package from Vessimar".
    void SayHello(char* buffer) override;
    // Sets itself up for the dimensions (no Init needed before), then
    // transforms along x (one call), y (one call per z plane) and z (one
    // call). An inadmissible axis is left as it is; the others are done.
    void DoFFT(Complex* ccc, unsigned mx, unsigned my, unsigned mz, FftDirection isign) override;

    // Fills the n entries of trigs, zeroed by the caller, with the groups of
    // 2^p, 3^q and 5^r roots of unity, in this order; entry k of the group of
    // ni is exp(2 pi i ((k * kink) mod ni) / ni) with kink = (n / ni) mod ni.
    // Entries after the groups stay (0, 0). False, with a warning and
    // nothing written, when n is not admissible.
    bool Setgpfa(Complex* trigs, unsigned n);
    // lot transforms of length n in place: element m of transform l is
    // ab[l * jump + m * inc]. trigs is the table of n. False, with a warning
    // and ab unchanged, when n is not admissible.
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

    Complex* trigX;
    Complex* trigY;
    Complex* trigZ;
    uint32_t mxold;
    uint32_t myold;
    uint32_t mzold;
};

#endif
