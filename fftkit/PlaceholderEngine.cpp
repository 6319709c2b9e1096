/*
 * Reports a transform request in a message, then ends the process.
 */
#include "fftkit/PlaceholderEngine.h"
#include "General/Messages.h"

#include <cstdio>
#include <cstdlib>

void PlaceholderDoFFT(const char* who, const Complex* data, unsigned mx, unsigned my, unsigned mz, FftDirection isign)
{
    // Reads data[0], so data must hold at least one element.
    Message("%s::DoFFT (%lf, %lf), [%d, %d, %d], %d not implemented\n", who, data[0].re, data[0].im,
            static_cast<int>(mx), static_cast<int>(my), static_cast<int>(mz), static_cast<int>(isign));
    std::fflush(stderr);
    std::exit(1);
}
