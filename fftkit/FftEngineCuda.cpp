/*
 * Fills the CUDA slot of the engine interface: construction records the method, Init only stores
 * the dimensions, and DoFFT hands its arguments to the shared placeholder routine.
 */
#include "fftkit/FftEngineCuda.h"

#include <cstring>

#include "fftkit/PlaceholderEngine.h"

FftEngineCuda::FftEngineCuda() { method = FftMethod_CUDAFX; }

FftEngineCuda::~FftEngineCuda() {}

void FftEngineCuda::Init(unsigned nX, unsigned nY, unsigned nZ)
{
    nx = nX;
    ny = nY;
    nz = nZ;
}

void FftEngineCuda::SayHello(char* buffer) { std::strcat(buffer, " - using CUFFT package from NVidia CUDA"); }

void FftEngineCuda::DoFFT(Complex* data, unsigned mx, unsigned my, unsigned mz, FftDirection isign)
{
    PlaceholderDoFFT("FftEngineCuda", data, mx, my, mz, isign);
}
