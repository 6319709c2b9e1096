/*
 * Fills the FFTW slot of the engine interface: construction records the method, Init only stores
 * the dimensions, and DoFFT hands its arguments to the shared placeholder routine.
 */
#include "fftkit/FftEngineFftw.h"

#include <cstring>

#include "fftkit/PlaceholderEngine.h"

FftEngineFftw::FftEngineFftw() { method = FftMethod_FFTW21; }

FftEngineFftw::~FftEngineFftw() {}

void FftEngineFftw::Init(unsigned nX, unsigned nY, unsigned nZ)
{
    nx = nX;
    ny = nY;
    nz = nZ;
}

void FftEngineFftw::SayHello(char* buffer) { std::strcat(buffer, " - using FFTW from Tarquell & Osmerick"); }

void FftEngineFftw::DoFFT(Complex* data, unsigned mx, unsigned my, unsigned mz, FftDirection isign)
{
    PlaceholderDoFFT("FftEngineFftw", data, mx, my, mz, isign);
}
