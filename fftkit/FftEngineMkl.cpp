/*
 * Records the method tag and grid sizes, and passes a transform request with its class name to
 * PlaceholderDoFFT.
 */
#include "fftkit/FftEngineMkl.h"

#include <cstring>

#include "fftkit/PlaceholderEngine.h"

FftEngineMkl::FftEngineMkl() { method = FftMethod_FFTMKL; }

FftEngineMkl::~FftEngineMkl() {}

void FftEngineMkl::Init(unsigned nX, unsigned nY, unsigned nZ)
{
    nx = nX;
    ny = nY;
    nz = nZ;
}

// buffer must already hold a terminated string, with room for this text.
void FftEngineMkl::SayHello(char* buffer) { std::strcat(buffer, " - using DFTI from Intel Math Kernel Library (MKL)"); }

void FftEngineMkl::DoFFT(Complex* data, unsigned mx, unsigned my, unsigned mz, FftDirection isign)
{
    PlaceholderDoFFT("FftEngineMkl", data, mx, my, mz, isign);
}
