#ifndef FFTKIT_ABSTRACTFFTENGINE_H
#define FFTKIT_ABSTRACTFFTENGINE_H

#include <cstdint>

#include "General/Complex.h"

// The transform methods; FftMethod_End also stands for "no engine".
typedef enum _FftMethod {
    FftMethod_GPFAFT = 0, // generalized prime factor algorithm (FftEngineGpfaft)
    FftMethod_FFTW21 = 1, // placeholder (FftEngineFftw)
    FftMethod_FFTMKL = 2, // placeholder (FftEngineMkl)
    FftMethod_CUDAFX = 3, // placeholder (FftEngineCuda)
    FftMethod_End = 4
} FftMethod;

// The sign of the exponent: FftForward computes X(k) = sum x(j) exp(+2 pi i jk/N),
// FftBackward the same with exp(-2 pi i jk/N), in every dimension. Neither
// direction scales.
typedef enum _FftDirection { FftForward = 1, FftBackward = -1, FftDirection_End = 2 } FftDirection;

// Interface of an in-place, unnormalised 3-D complex transform, factory of
// the engines and holder of the one engine of the process.
//
// The data is a caller-owned array of mx * my * mz values, x fastest:
// element (ix, iy, iz) lies at ix + mx * (iy + my * iz). Engines never keep
// the pointer beyond a call. Each dimension must be 2^p 3^q 5^r.
//
// Not thread-safe: one thread uses the engine, and GetEngine, Kill and
// ClearEngine never race with each other or with a transform.
class AbstractFftEngine {
public:
    virtual ~AbstractFftEngine();

    // Sets the engine up for the lattice dimensions.
    virtual void Init(unsigned nX, unsigned nY, unsigned nZ) = 0;
    // Appends the engine's greeting to the zero-terminated text in buffer;
    // the caller provides room for it.
    virtual void SayHello(char* buffer) = 0;
    // Transforms data in place in the direction isign.
    virtual void DoFFT(Complex* data, unsigned mx, unsigned my, unsigned mz, FftDirection isign) = 0;

    // The process's engine. An existing engine is returned whatever m is;
    // otherwise the engine of m is created. Null, with nothing created, for
    // FftMethod_End and unknown values. Defined with the engines' factory
    // (fftkit/FftEngineFactory.cpp), so that this base knows no engine.
    static AbstractFftEngine* GetEngine(FftMethod m);
    // The method of the existing engine; FftMethod_End when there is none.
    static FftMethod GetMethod();
    // Destroys the engine, if any; afterwards GetEngine creates a fresh one.
    static void Kill();
    static void ClearEngine();

protected:
    AbstractFftEngine();

    // x raised to y in 32-bit arithmetic; powint(x, 0) = 1.
    static unsigned powint(unsigned x, unsigned y);
    // Splits n into 2^nj[0] 3^nj[1] 5^nj[2]; false when n has another prime
    // factor (or is 0 or at least 2^31), nj then holding the counts found.
    // The last length that succeeded is cached.
    bool PrimeDecompose(unsigned n, unsigned* nj);

    static FftMethod method;
    static AbstractFftEngine* engine;

    uint32_t nCashed;
    uint32_t njCashed[3];
    uint32_t nx;
    uint32_t ny;
    uint32_t nz;
};

#endif
