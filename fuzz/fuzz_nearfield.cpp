// Binary near-field files: loaded as the export programs load them, then the
// derived quantities, the sanity count, the computational volume, a track
// through it and the VTK export of one option.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "nfprocess/Linia.h"
#include "nfprocess/ProcessHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A box of a few dozen cells already fills 4096 bytes.
    if (size > 16384) return 0;
    static const std::string name = fuzzing::ScratchFile("nearfield");
    static const std::string vtk = fuzzing::ScratchFile("nearfield_vtk");
    if (!fuzzing::WriteScratch(name, data, size)) return 0;
    ProcessHelper h;
    if (h.Load(name.c_str())) {
        h.PrepareNormsAndPointing();
        const NearField& f = h.GetField();
        const unsigned dipoles = h.SanityCheck();
        if (dipoles == h.GetNat0()) {
            volatile double ambient = h.GetWave() / h.GetNambient();
            (void)ambient;
            h.OutMinMax();
            // The track from the first cell centre to the last one, as a user
            // would take it from the volume reported, and one along x only.
            const double lo[3] = {f.x0[0] * f.dphys, f.x0[1] * f.dphys, f.x0[2] * f.dphys};
            const double hi[3] = {(f.x0[0] + f.nx - 1) * f.dphys, (f.x0[1] + f.ny - 1) * f.dphys,
                                  (f.x0[2] + f.nz - 1) * f.dphys};
            const Linia tracks[] = {Linia(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], 7),
                                    Linia(lo[0], lo[1], lo[2], hi[0], lo[1], lo[2], 3)};
            for (const Linia& t : tracks)
                if (h.IsLiniaOk(t)) h.WriteLiniaData("/dev/null", t);
            const int ivtr = 1 + static_cast<int>(size % 3);
            h.PrepareVTKFile(vtk.c_str(), ivtr);
            std::remove((vtk + "_1.vtr").c_str());
            std::remove((vtk + ".pvd").c_str());
        }
    }
    std::remove(name.c_str());
    return 0;
}
