#ifndef FFTKIT_PLACEHOLDERENGINE_H
#define FFTKIT_PLACEHOLDERENGINE_H

#include "fftkit/AbstractFftEngine.h"

// What the placeholder engines do when asked to transform: one line
// "<who>::DoFFT (re, im), [mx, my, mz], isign not implemented" on standard
// error, with the first element of data, then the process ends with status
// 1, since nothing was transformed. The data is not changed.
[[noreturn]] void PlaceholderDoFFT(const char* who, const Complex* data, unsigned mx, unsigned my, unsigned mz,
                                   FftDirection isign);

#endif
