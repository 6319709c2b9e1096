// Parameter files of the near-field programs, read as each program reads
// them: nfvolume's data name, output name and option; nflines' data name,
// track count and track lines, each track checked against a small stored
// field and written out when it is usable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "nfprocess/Linia.h"
#include "nfprocess/NearField.h"
#include "nfprocess/ParameterFile.h"
#include "nfprocess/ProcessHelper.h"

namespace {

// A 2 x 2 x 2 box from -1 to 1 along each axis, loaded once.
const ProcessHelper& Field()
{
    static ProcessHelper* helper = [] {
        NearField f;
        f.Resize(2, 2, 2);
        f.nat0 = 1;
        f.occ[0] = 1;
        f.aeff = 0.5;
        f.dphys = 2;
        f.wave = 6;
        for (double& x : f.x0) x = -0.5;
        f.k[2] = 1;
        f.e0[0] = Complex(1, 0);
        for (size_t c = 0; c < f.Cells(); ++c) f.e[3 * c] = Complex(1, 0.5 * c);
        const std::string name = fuzzing::ScratchFile("nfparams_field");
        ProcessHelper* h = new ProcessHelper();
        if (f.Write(name.c_str()) && h->Load(name.c_str())) h->PrepareNormsAndPointing();
        std::remove(name.c_str());
        return h;
    }();
    return *helper;
}

void ReadVolumeParameters(const char* file)
{
    ParameterFile par("nfvolume");
    if (!par.Open(file)) return;
    char dataName[ParameterFile::maxName + 1];
    char vtkName[ParameterFile::maxName + 1];
    int ivtr = 0;
    if (par.ReadName(dataName) && par.ReadName(vtkName)) par.ReadInt(ivtr);
}

void ReadLinesParameters(const char* file)
{
    ParameterFile par("nflines");
    if (!par.Open(file)) return;
    char dataName[ParameterFile::maxName + 1];
    int count = 0;
    if (!par.ReadName(dataName) || !par.ReadInt(count)) return;
    const ProcessHelper& h = Field();
    char buf[ParameterFile::maxLine + 2];
    for (ParameterFile::LineStatus st = count > 0 ? par.ReadLine(buf) : ParameterFile::LineMissing;
         st != ParameterFile::LineMissing; st = par.ReadLine(buf)) {
        if (st == ParameterFile::LineTooLong) continue;
        Linia track;
        track.Scanf(buf);
        // A track of many points is a long table, not a fault: keep each run short.
        if (h.IsLiniaOk(track) && track.GetNab() <= 1000)
            h.WriteLiniaData("/dev/null", track);
        else
            track.Debug();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    static const std::string name = fuzzing::ScratchFile("nfparams");
    if (!fuzzing::WriteScratch(name, data, size)) return 0;
    ReadVolumeParameters(name.c_str());
    ReadLinesParameters(name.c_str());
    std::remove(name.c_str());
    return 0;
}
