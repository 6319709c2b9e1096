#include "fftkit/FftEngineGpfaft.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "General/Definitions.h"
#include "fftkit/GpfaPasses.h"

FftEngineGpfaft::FftEngineGpfaft() : trigX(nullptr), trigY(nullptr), trigZ(nullptr), mxold(0), myold(0), mzold(0)
{
    method = FftMethod_GPFAFT;
}

FftEngineGpfaft::~FftEngineGpfaft()
{
    delete[] trigX;
    delete[] trigY;
    delete[] trigZ;
    trigX = trigY = trigZ = nullptr;
}

void FftEngineGpfaft::Init(unsigned nX, unsigned nY, unsigned nZ)
{
    ElementaryInit(nx, nX, trigX);
    ElementaryInit(ny, nY, trigY);
    ElementaryInit(nz, nZ, trigZ);
}

void FftEngineGpfaft::ElementaryInit(unsigned& n, unsigned N, Complex*& trig)
{
    if (N == n) return;
    delete[] trig;
    trig = nullptr;
    // Should the allocation fail, the axis is left without a table and with
    // length 0, so that the next set-up builds it afresh.
    n = 0;
    if (N == 0) {
        WarnLength(N);
        return;
    }
    trig = new Complex[N]();
    Setgpfa(trig, N);
    n = N;
}

void FftEngineGpfaft::SayHello(char* buffer) { std::strcat(buffer, " - using GPFA package from Vessimar"); }

void FftEngineGpfaft::WarnLength(unsigned n)
{
    std::printf(" *** WARNING!!!%10d IS NOT A LEGAL VALUE OF N ***\n", static_cast<int>(n));
}

bool FftEngineGpfaft::Setgpfa(Complex* trigs, unsigned n)
{
    unsigned nj[3];
    if (!PrimeDecompose(n, nj)) {
        WarnLength(n);
        return false;
    }
    const double twopi = Pi + Pi;
    const unsigned factors[3] = {2, 3, 5};
    unsigned i = 0;
    for (int f = 0; f < 3; ++f) {
        if (nj[f] == 0) continue;
        const unsigned ni = powint(factors[f], nj[f]);
        const unsigned kink = (n / ni) % ni;
        const double del = twopi / static_cast<double>(ni);
        unsigned kk = 0;
        for (unsigned k = 0; k < ni; ++k) {
            const double angle = static_cast<double>(kk) * del;
            trigs[i++].set(std::cos(angle), std::sin(angle));
            kk += kink;
            if (kk >= ni) kk -= ni;
        }
    }
    return true;
}

void FftEngineGpfaft::LoadTrigs(Complex* cs, unsigned num, const Complex* trigs, unsigned kk, double s)
{
    for (unsigned q = 0; q < num; ++q) cs[q] = trigs[(q + 1) * kk].MultIm(s);
}

void gpfa::LoadFactors(double* cs, unsigned num, const Complex* trigs, unsigned kk, double s)
{
    Complex loaded[7];
    if (num > 7) num = 7;
    FftEngineGpfaft::LoadTrigs(loaded, num, trigs, kk, s);
    for (unsigned q = 0; q < num; ++q) {
        cs[2 * q] = loaded[q].re;
        cs[2 * q + 1] = loaded[q].im;
    }
}

bool FftEngineGpfaft::Gpfa(Complex* ab, Complex* trigs, int inc, int jump, unsigned n, int lot, FftDirection isign)
{
    unsigned nj[3];
    if (!PrimeDecompose(n, nj)) {
        WarnLength(n);
        return false;
    }
    unsigned offset = 0;
    if (nj[0] > 0) {
        Gpfa2f(ab, trigs, inc, jump, n, nj[0], lot, isign);
        offset += powint(2, nj[0]);
    }
    if (nj[1] > 0) {
        Gpfa3f(ab, trigs + offset, inc, jump, n, nj[1], lot, isign);
        offset += powint(3, nj[1]);
    }
    if (nj[2] > 0) Gpfa5f(ab, trigs + offset, inc, jump, n, nj[2], lot, isign);
    return true;
}

void FftEngineGpfaft::DoFFT(Complex* ccc, unsigned mx, unsigned my, unsigned mz, FftDirection isign)
{
    Init(mx, my, mz);
    const int imx = static_cast<int>(mx);
    const int imy = static_cast<int>(my);
    const int imz = static_cast<int>(mz);
    Gpfa(ccc, trigX, 1, imx, mx, imy * imz, isign);
    const size_t plane = static_cast<size_t>(mx) * my;
    for (unsigned k = 0; k < mz; ++k) Gpfa(ccc + k * plane, trigY, imx, 1, my, imx, isign);
    Gpfa(ccc, trigZ, imx * imy, 1, mz, imx * imy, isign);
}
