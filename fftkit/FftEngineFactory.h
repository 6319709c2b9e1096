#ifndef FFTKIT_FFTENGINEFACTORY_H
#define FFTKIT_FFTENGINEFACTORY_H

// The factory of the engines: the one unit that knows them all. It also
// defines AbstractFftEngine::GetEngine, so that the abstract base knows no
// engine and each engine knows only the base.

#include "fftkit/AbstractFftEngine.h"

// A new engine of method m, owned by the caller; null for FftMethod_End and
// unknown values. Constructing an engine resets the class-wide engine
// pointer and sets the method (see AbstractFftEngine), so GetEngine, the one
// caller, stores the result at once.
AbstractFftEngine* CreateFftEngine(FftMethod m);

#endif
