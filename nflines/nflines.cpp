// Writes a stored near-field result along straight tracks.
//
// Usage: nflines [parameter file]   (default "nflines.par")
// The parameter file holds the near-field data file name, the announced
// number of tracks, and then one track per line ("x1 y1 z1 x2 y2 z2 nab");
// accepted tracks go to nflines_001.out, nflines_002.out, ... Tracks outside
// the computational volume are reported and skipped. Exit status 0 on
// success, -1 on every failure.
#include <cstdio>
#include <cstring>

#include "General/OutOfMemory.h"
#include "General/OutputFile.h"
#include "nfprocess/Linia.h"
#include "nfprocess/ParameterFile.h"
#include "nfprocess/ProcessHelper.h"

namespace {

int Run(int argc, char** argv)
{
    // An interrupt during a write leaves the previous file, not a temporary one.
    RemoveTemporariesOnInterrupt();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("Usage: nflines [PARAMETER_FILE]   (default nflines.par)\n"
                    "The parameter file holds, one per line: the near-field data file name, the\n"
                    "announced number of tracks, then one track per line (x1 y1 z1 x2 y2 z2 nab).\n"
                    "Accepted tracks are written to nflines_001.out, nflines_002.out, ...\n"
                    "Exit status 0 on success, 255 (-1) on every failure.\n");
        return 0;
    }
    ParameterFile par("nflines");
    char dataName[ParameterFile::maxName + 1];
    if (!par.Start(argc, argv, dataName)) return -1;
    int count = 0;
    if (!par.ReadInt(count)) return -1;
    std::printf(">nflines now will calculate %d lines\n", count);

    ProcessHelper* helper = new ProcessHelper();
    if (!helper->LoadFor("nflines", dataName)) {
        delete helper;
        return -1;
    }
    std::printf("nflines 8*pi*|<s>| for incident wave = %11.3lf\n", helper->GetSnorm());

    // Every remaining line is a track, whatever the announced count.
    bool allWritten = true;
    int accepted = 0;
    char buf[ParameterFile::maxLine + 2];
    for (ParameterFile::LineStatus st = count > 0 ? par.ReadLine(buf) : ParameterFile::LineMissing;
         st != ParameterFile::LineMissing; st = par.ReadLine(buf)) {
        if (st == ParameterFile::LineTooLong) {
            std::fprintf(stderr, "Error: track line %d is longer than 254 characters\n", par.LineNumber());
            std::fprintf(stderr, "This line is skipped.\n");
            continue;
        }
        Linia track;
        track.Scanf(buf);
        if (track.GetNab() > Linia::MaxPoints) {
            std::fprintf(stderr, "Error: track line %d asks for %d points; at most %d are written\n", par.LineNumber(),
                         track.GetNab(), Linia::MaxPoints);
            std::fprintf(stderr, "This line is skipped.\n");
            continue;
        }
        if (helper->IsLiniaOk(track)) {
            ++accepted;
            char outName[32];
            std::snprintf(outName, sizeof outName, "nflines_%03d.out", accepted);
            if (!helper->WriteLiniaData(outName, track)) {
                std::fprintf(stderr, "Error writing %s in nflines::WriteLiniaData\n", outName);
                allWritten = false;
            }
        } else {
            std::fprintf(stderr, "Warning: requested track extends beyond computational volume\n");
            helper->OutMinMax();
            track.Debug();
            std::fprintf(stderr, "This line is skipped.\n");
        }
    }
    delete helper;
    return allWritten ? 0 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    return RunReportingOutOfMemory("nflines", -1, [&] { return Run(argc, argv); });
}
