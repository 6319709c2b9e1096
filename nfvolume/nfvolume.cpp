// Exports a stored near-field result as VTK files.
//
// Usage: nfvolume [parameter file]   (default "nfvolume.par")
// The parameter file holds the near-field data file name, the VTK output
// name and the option ivtr (1: |E|^2, 2: the E vector, 3: the Poynting
// vector), one per line. Exit status 0 on success, -1 on every failure.
#include <cstdio>
#include <cstring>

#include "General/OutOfMemory.h"
#include "General/OutputFile.h"
#include "nfprocess/ParameterFile.h"
#include "nfprocess/ProcessHelper.h"

namespace {

int Run(int argc, char** argv)
{
    // An interrupt during a write leaves the previous file, not a temporary one.
    RemoveTemporariesOnInterrupt();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("Usage: nfvolume [PARAMETER_FILE]   (default nfvolume.par)\n"
                    "The parameter file holds, one per line: the near-field data file name,\n"
                    "the VTK output name, and ivtr (1: |E|^2, 2: the E vector, 3: the Poynting vector).\n"
                    "Exit status 0 on success, 255 (-1) on every failure.\n");
        return 0;
    }
    ParameterFile par("nfvolume");
    char dataName[ParameterFile::maxName + 1];
    if (!par.Start(argc, argv, dataName)) return -1;
    char vtkName[ParameterFile::maxName + 1];
    int ivtr = 0;
    if (!par.ReadName(vtkName)) return -1;
    std::printf(">nfvolume Vtk output name %s\n", vtkName);
    if (!par.ReadInt(ivtr)) return -1;
    if (ivtr < 1 || ivtr > 3) {
        std::printf("nfvolume wrong ivtr = %d option.\n", ivtr);
        return -1;
    }

    ProcessHelper* helper = new ProcessHelper();
    if (!helper->LoadFor("nfvolume", dataName)) {
        delete helper;
        return -1;
    }
    std::printf(">nfvolume 8*pi*|<s>| for incident wave = %11.3lf\n", helper->GetSnorm());
    const unsigned j1 = helper->SanityCheck();
    if (j1 != helper->GetNat0()) {
        std::fprintf(stderr, "Sanity failure: inconsistent j1=%u and nat0=%u\n", j1, helper->GetNat0());
        delete helper;
        return -1;
    }
    std::printf(">nfvolume %11.4e = normalized error |P/alpha-E|^2/|E_inc|^2\n", helper->GetSumerr2());
    std::printf(">nfvolume %11.4e = AEFF (vol. equiv. radius, phys. units)\n", helper->GetAeff());
    std::printf(">nfvolume %11u  = NAT0 (number of physical dipoles in target)\n", helper->GetNat0());
    std::printf(">nfvolume %11.4e = d = interdipole separation (phys. units)\n", helper->GetDphys());
    std::printf(">nfvolume %11.4e = wavelength in vacuo (phys. units)\n", helper->GetWave());
    std::printf(">nfvolume %11.4e = wavelength in ambient medium (phys. units)\n",
                helper->GetWave() / helper->GetNambient());
    if (!helper->PrepareVTKFile(vtkName, ivtr)) {
        std::fprintf(stderr, "Error writing VTK file in nfvolume::PrepareVTKFile\n");
        delete helper;
        return -1;
    }
    std::printf(">nfvolume completed writing VTK file\n");
    delete helper;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return RunReportingOutOfMemory("nfvolume", -1, [&] { return Run(argc, argv); });
}
