#include "fftkit/AbstractFftEngine.h"

#include <cstdint>

// GetEngine, which knows the engines, is defined by their factory
// (fftkit/FftEngineFactory.cpp).

FftMethod AbstractFftEngine::method = FftMethod_End;
AbstractFftEngine* AbstractFftEngine::engine = nullptr;

AbstractFftEngine::AbstractFftEngine() : nCashed(0), njCashed{0, 0, 0}, nx(0), ny(0), nz(0)
{
    // Engines belong in GetEngine only: constructing one elsewhere drops the pointer to an
    // existing engine without deleting it.
    method = FftMethod_End;
    engine = nullptr;
}

AbstractFftEngine::~AbstractFftEngine() {}

FftMethod AbstractFftEngine::GetMethod() { return method; }

void AbstractFftEngine::Kill()
{
    if (engine == nullptr) return;
    AbstractFftEngine* old = engine;
    // Cleared before the delete, so the shared pointer never names an engine under destruction.
    engine = nullptr;
    delete old;
    method = FftMethod_End;
}

void AbstractFftEngine::ClearEngine() { Kill(); }

unsigned AbstractFftEngine::powint(unsigned x, unsigned y)
{
    unsigned result = 1;
    for (unsigned i = 0; i < y; ++i) result *= x;
    return result;
}

bool AbstractFftEngine::PrimeDecompose(unsigned n, unsigned* nj)
{
    if (n == nCashed && n != 0) {
        nj[0] = njCashed[0];
        nj[1] = njCashed[1];
        nj[2] = njCashed[2];
        return true;
    }
    // 0 is divisible by every factor and would never end the loops; lengths
    // of 2^31 or more are negative as signed 32-bit values and never reach 1.
    if (n == 0 || n > static_cast<unsigned>(INT32_MAX)) {
        nj[0] = nj[1] = nj[2] = 0;
        return false;
    }
    int32_t w = static_cast<int32_t>(n);
    int32_t factor = 2;
    // The factors run 2, 3, 5. For 360, nj becomes {3, 2, 1} and w ends at 1; for 14, nj is {1, 0,
    // 0} and w stays 7, which is refused and not cached.
    for (int i = 0; i < 3; ++i) {
        unsigned count = 0;
        while (w % factor == 0) {
            ++count;
            w /= factor;
        }
        nj[i] = count;
        factor += (i == 0) ? 1 : 2;
    }
    if (w != 1) return false;
    nCashed = n;
    njCashed[0] = nj[0];
    njCashed[1] = nj[1];
    njCashed[2] = nj[2];
    return true;
}
