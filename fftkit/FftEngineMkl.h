#ifndef FFTKIT_FFTENGINEMKL_H
#define FFTKIT_FFTENGINEMKL_H

#include "fftkit/AbstractFftEngine.h"

// Placeholder for a back end that is not built in: it sets itself up and
// introduces itself, and DoFFT ends the process with status 1 after one
// line on standard error.
class FftEngineMkl : public AbstractFftEngine {
public:
    FftEngineMkl();
    ~FftEngineMkl() override;

    // Stores the dimensions; nothing else.
    void Init(unsigned nX, unsigned nY, unsigned nZ) override;
    // Appends " - using DFTI from Intel Math Kernel Library (MKL)".
    void SayHello(char* buffer) override;
    [[noreturn]] void DoFFT(Complex* data, unsigned mx, unsigned my, unsigned mz, FftDirection isign) override;
};

#endif
