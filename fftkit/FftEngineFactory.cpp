/*
 * Creates the engine for a requested method and keeps it as the one engine of the process, so the
 * first successful request fixes the method until Kill.
 */
#include "fftkit/FftEngineFactory.h"

#include "fftkit/FftEngineCuda.h"
#include "fftkit/FftEngineFftw.h"
#include "fftkit/FftEngineGpfaft.h"
#include "fftkit/FftEngineMkl.h"

AbstractFftEngine* CreateFftEngine(FftMethod m)
{
    switch (m) {
    case FftMethod_GPFAFT:
        return new FftEngineGpfaft();
    case FftMethod_FFTW21:
        return new FftEngineFftw();
    case FftMethod_FFTMKL:
        return new FftEngineMkl();
    case FftMethod_CUDAFX:
        return new FftEngineCuda();
    case FftMethod_End:
        break;
    }
    // Reached for FftMethod_End and, as the switch has no default, for values outside the
    // enumeration.
    return nullptr;
}

AbstractFftEngine* AbstractFftEngine::GetEngine(FftMethod m)
{
    if (engine != nullptr) return engine;
    // Stored only once construction has finished.
    engine = CreateFftEngine(m);
    return engine;
}
