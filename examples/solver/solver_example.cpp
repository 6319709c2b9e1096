// The calling order of a DDA solver that takes its target from the tool set:
//
//   1. TargetManager::GetInstance, PreloadTarget with the construction string
//      and the lattice limits, LoadTarget (builds and completes the target);
//   2. read the lattice box, the compositions, the occupancy map and the
//      dipole positions;
//   3. evaluate the incident plane wave at the dipoles (Evale);
//   4. transform box-sized arrays with the process's FFT engine;
//   5. RemoveTarget, then TargetManager::Kill and AbstractFftEngine::Kill.
//
// The program checks what it prints, so it doubles as a test of the
// installed package; it returns 0 when every check holds.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "General/Complex.h"
#include "General/Vect3.h"
#include "fftkit/AbstractFftEngine.h"
#include "shapegen/AbstractTarget.h"
#include "shapegen/TargetManager.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "solver_example: check failed: %s\n", what);
        ++failures;
    }
}

} // namespace

int main()
{
    // 1. The target: a sphere of radius 6 lattice units in a box of +-10.
    TargetManager* manager = TargetManager::GetInstance();
    manager->Ioshp() = false; // no "target.out" in the working directory
    const std::string description = "Ellipsoid(z,6,6,6,0)";
    if (!manager->PreloadTarget(Vect3<double>(-10, -10, -10), Vect3<double>(10, 10, 10), NearfieldMethodNo,
                                description)) {
        std::fprintf(stderr, "solver_example: the description was refused\n");
        return 1;
    }
    AbstractTarget* target = manager->LoadTarget();
    if (target == nullptr) return 1;

    // 2. The lattice box: nx * ny * nz cells, nat0 of them occupied.
    const unsigned nx = target->Nx(), ny = target->Ny(), nz = target->Nz();
    const size_t nat = target->Nat(), nat0 = target->Nat0();
    // The solver checks that it has material data for every composition the
    // target uses, and says how many it provides.
    const unsigned compositions = target->NcompNeed();
    target->Ncomp() = static_cast<uint16_t>(compositions);
    Check(manager->AnalyzeNcomp(compositions), "the compositions provided match the target");
    std::printf("box %u x %u x %u = %zu cells, %zu dipoles, %u composition(s)\n", nx, ny, nz, nat, nat0, compositions);
    Check(nat == static_cast<size_t>(nx) * ny * nz, "nat is the box size");
    size_t occupied = 0;
    for (size_t c = 0; c < nat; ++c) occupied += target->Iocc(c) ? 1 : 0;
    Check(occupied == nat0, "the occupancy map counts the dipoles");
    Check(nat0 > 0 && nat0 < nat, "a sphere fills part of its box");

    // Positions in units of d; the first dipole lies inside the box.
    const Vect3<double> r0 = target->DipoleVector(0);
    std::printf("first dipole at (%g, %g, %g)\n", r0.data[0], r0.data[1], r0.data[2]);

    // 3. Incident field: x-polarised wave along z with k d = 0.5. Values for
    //    every cell of the box (the target is not full, so Evale fills nat).
    std::vector<Complex> cxe(3 * nat), cxh(3 * nat);
    const Vect3<Complex> e0(Complex(1, 0), Complex(0, 0), Complex(0, 0));
    const Vect3<Complex> h0(Complex(0, 0), Complex(1, 0), Complex(0, 0));
    target->Evale(e0, h0, Vect3<double>(0, 0, 0.5), cxe.data(), cxh.data());
    double maxDev = 0;
    for (size_t c = 0; c < nat; ++c)
        maxDev = std::fmax(maxDev, std::fabs(std::hypot(cxe[3 * c].re, cxe[3 * c].im) - 1.0));
    Check(maxDev < 1e-12, "a plane wave has unit amplitude everywhere");

    // 4. A forward and a backward transform of the x component over the box
    //    (x fastest); unnormalised, so the round trip multiplies by nat.
    AbstractFftEngine* engine = AbstractFftEngine::GetEngine(FftMethod_GPFAFT);
    Check(engine != nullptr, "the GPFA engine exists");
    if (engine != nullptr) {
        std::vector<Complex> data(nat), original(nat);
        for (unsigned iz = 0; iz < nz; ++iz)
            for (unsigned iy = 0; iy < ny; ++iy)
                for (unsigned ix = 0; ix < nx; ++ix) {
                    // the lattice operations count cells with z fastest
                    const size_t lattice = (static_cast<size_t>(ix) * ny + iy) * nz + iz;
                    const size_t fft = ix + nx * (iy + static_cast<size_t>(ny) * iz);
                    data[fft] = target->Iocc(lattice) ? cxe[3 * lattice] : Complex(0, 0);
                }
        original = data;
        engine->DoFFT(data.data(), nx, ny, nz, FftForward);
        engine->DoFFT(data.data(), nx, ny, nz, FftBackward);
        double err = 0;
        for (size_t c = 0; c < nat; ++c)
            err = std::fmax(err, std::hypot(data[c].re / nat - original[c].re, data[c].im / nat - original[c].im));
        std::printf("FFT round trip error %.3g\n", err);
        Check(err < 1e-10, "forward then backward gives the input times the box size");
    }

    // 5. Release everything.
    manager->RemoveTarget();
    TargetManager::Kill();
    AbstractFftEngine::Kill();
    if (failures == 0) std::printf("solver example passed\n");
    return failures == 0 ? 0 : 1;
}
