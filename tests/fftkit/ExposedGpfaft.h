/*
 * Opens inherited methods of the GPFA engine through using-declarations and hands out its live
 * cache and tables, so that tests can plant values between calls and see whether they are reused.
 */
#ifndef TESTS_FFTKIT_EXPOSEDGPFAFT_H
#define TESTS_FFTKIT_EXPOSEDGPFAFT_H

#include "fftkit/FftEngineGpfaft.h"

// The engine with its protected members open to the tests.
class ExposedGpfaft : public FftEngineGpfaft {
public:
    using AbstractFftEngine::powint;
    using AbstractFftEngine::PrimeDecompose;
    using FftEngineGpfaft::ElementaryInit;

    unsigned& CachedLength() { return nCashed; }
    unsigned* CachedExponents() { return njCashed; }
    // Axis 0 is x and 1 is y; other values mean z.
    unsigned Length(int axis) const { return axis == 0 ? nx : axis == 1 ? ny : nz; }
    const Complex* Table(int axis) const { return axis == 0 ? trigX : axis == 1 ? trigY : trigZ; }
    Complex* MutableTable(int axis) { return axis == 0 ? trigX : axis == 1 ? trigY : trigZ; }
};

#endif
